#include <memory>

#include "classlib/Forms.h"
#include "classlib/win32/Dpi.h"
#include "classlib/win32/DropTarget.h"
#include "classlib/win32/Peers.h"
#include "classlib/win32/WideText.h"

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

// The application object exists before the program's entry function runs.
TApplication theApplication;

}  // namespace

TApplication* Application = &theApplication;

struct TApplication::Impl {
  OleSession ole;  // ends after the forms, which are destroyed first
  UniqueWindow messages;
};

TApplication::TApplication() : TComponent(nullptr), impl_(std::make_unique<Impl>()) {}

TApplication::~TApplication() {
  DestroyComponents();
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
  mainForm_->Show();
  MSG message{};
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) DispatchWindowMessage(message);
}

void TApplication::ProcessMessages() {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {  // left for the message loop to end on
      ::PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchWindowMessage(message);
  }
}

void TApplication::Post(std::function<void()> call) {
  Initialize();
  auto owned = std::make_unique<Call>(std::move(call));
  if (::PostMessageW(impl_->messages.get(), kPostedCall, 0, reinterpret_cast<LPARAM>(owned.get())))
    owned.release();  // the message owns it now
}
