#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "platform/win32/WideText.h"
#include "window/Entry.h"
#include "window/Forms.h"
#include "window/Guarded.h"
#include "window/win32/Dpi.h"
#include "window/win32/DropTarget.h"
#include "window/win32/Peers.h"

std::string AnsiLowerCase(std::string_view text) {
  std::wstring wide = Widen(text);
  ::CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

namespace {

constexpr wchar_t kMessageClass[] = L"QuenlarchMessages";
// A posted call; its lParam owns a heap-held std::function.
constexpr UINT kPostedCall = WM_APP + 1;

using Call = std::function<void()>;

LRESULT CALLBACK MessageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != kPostedCall) return ::DefWindowProcW(window, message, wParam, lParam);
  const std::unique_ptr<Call> call(reinterpret_cast<Call*>(lParam));
  Guarded(*call);
  return 0;
}

// An invisible window that receives the posted calls, in every message loop, modal ones included.
UniqueWindow CreateMessageWindow() {
  static const ATOM windowClass = RegisterWindowClass(kMessageClass, MessageProc);
  UniqueWindow window(::CreateWindowExW(0, MAKEINTATOM(windowClass), L"", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                        nullptr));
  if (!window) throw Exception("Cannot create the application's message window");
  return window;
}

// Handles the messages that wait, until none is left or `enough` holds: a handler that posts
// again at once must not keep a wait past its end. A request to quit is kept rather than handled,
// so that a wait that handles messages can end first.
void HandleWaitingMessages(std::optional<int>& quitCode, const std::function<bool()>& enough) {
  MSG message{};
  while (!enough() && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitCode = static_cast<int>(message.wParam);
    } else {
      DispatchWindowMessage(message);
    }
  }
}

// The application object exists before the program's entry function runs.
TApplication theApplication;

}  // namespace

TApplication* Application = &theApplication;

struct TApplication::Impl {
  static void ShutDown(TApplication& application) {
    application.DestroyComponents();
    application.mainForm_ = nullptr;
    application.impl_->messages.reset();
    application.impl_->ole.End();
    application.initialized_ = false;
  }

  OleSession ole;  // ends after the forms, which are destroyed first
  UniqueWindow messages;
};

void ShutDownApplication() {
  TApplication::Impl::ShutDown(*Application);
}

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {
  SetHandlerErrorSink([this] { HandleException(); });
}

TApplication::~TApplication() {
  DestroyComponents();
  SetHandlerErrorSink(nullptr);
}

void TApplication::StartPlatform() {
  EnableDpiAwareness();
  impl_->ole.Start();
  const INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  impl_->messages = CreateMessageWindow();
}

// Windows reads both from the program's resources and its install.
void TApplication::SetVersion(std::string_view /*version*/) {}
void TApplication::SetDesktopEntryName(std::string_view /*name*/) {}

void TApplication::Run() {
  if (mainForm_ == nullptr) return;
  if (MainFormOnTaskBar) {
    const HWND window = mainForm_->Peer().window.get();
    ::SetWindowLongPtrW(window, GWL_EXSTYLE,
                        ::GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_APPWINDOW);
  }
  terminated_ = false;
  exitCode_ = 0;
  mainForm_->Show();
  MSG message{};
  while (!terminated_ && ::GetMessageW(&message, nullptr, 0, 0) > 0) DispatchWindowMessage(message);
}

// Called on the window's thread, from a message that the loop or a wait inside it handles: the
// loop looks at the flag once that message is done. No WM_QUIT, which would end every modal loop
// that it meets, an error box's included.
void TApplication::Terminate() {
  terminated_ = true;
}

void TApplication::ProcessMessages() {
  std::optional<int> quitCode;
  HandleWaitingMessages(quitCode, [] { return false; });
  if (quitCode) ::PostQuitMessage(*quitCode);  // left for the message loop to end on
}

void TApplication::HandleMessagesUntil(const std::function<bool()>& done,
                                       std::chrono::steady_clock::time_point deadline) {
  const auto over = [&] { return done() || std::chrono::steady_clock::now() >= deadline; };
  std::optional<int> quitCode;
  while (!over()) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    ::MsgWaitForMultipleObjectsEx(0, nullptr,
                                  static_cast<DWORD>(std::max<long long>(left.count(), 0)),
                                  QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    HandleWaitingMessages(quitCode, over);
  }
  if (quitCode) ::PostQuitMessage(*quitCode);  // left for the message loop to end on
}

void TApplication::Post(std::function<void()> call) {
  CheckInitialized();
  auto owned = std::make_unique<Call>(std::move(call));
  if (::PostMessageW(impl_->messages.get(), kPostedCall, 0, reinterpret_cast<LPARAM>(owned.get())))
    owned.release();  // the message owns it now
}
