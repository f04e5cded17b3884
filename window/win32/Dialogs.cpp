#include "window/Dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "platform/win32/WideText.h"
#include "window/Forms.h"
#include "window/win32/Peers.h"

namespace {

// Room for the longest path that Windows takes.
constexpr std::size_t kMaxPath = 32768;

// Modal boxes belong to the active window, or to the main form while it shows.
HWND OwnerWindow() {
  if (const HWND active = ::GetActiveWindow()) return active;
  const TForm* main = Application->MainForm();
  return main != nullptr && main->Visible() ? main->Peer().window.get() : nullptr;
}

// "description\0mask\0...\0\0", as the common dialog takes it.
std::wstring FilterText(const std::string& filter) {
  std::wstring text;
  for (const TFileFilter& entry : ParseFileFilter(filter)) {
    text += Widen(entry.Description) + L'\0';
    text += Widen(entry.Mask) + L'\0';
  }
  return text + L'\0';
}

DWORD OptionFlags(const std::vector<TOpenOption>& options) {
  DWORD flags = OFN_EXPLORER;
  for (const TOpenOption option : options) {
    flags |= option == TOpenOption::ofHideReadOnly ? OFN_HIDEREADONLY : OFN_ENABLESIZING;
  }
  return flags;
}

// The open dialog can be larger than the work area at a high density (Wine's, laid out at 192 dpi,
// is wider than a 1024x768 screen) and opens at its owner's corner, partly off the screen, its
// buttons out of reach. A hook of this thread sees its window, whichever dialog the system shows:
// it lets the window be smaller than its first size and, once the dialog has laid itself out and
// shown, fits it into the work area.
HWND dialogToFit = nullptr;
bool fitAsked = false;
const UINT kFitMessage = ::RegisterWindowMessageW(L"Quenlarch.FitDialog");

// The work area of the monitor that a window is on; the primary one's as the system settings
// give it, as the main form takes it (Wine keeps that apart from the monitor's own).
RECT WorkAreaOf(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  if (monitor.dwFlags & MONITORINFOF_PRIMARY) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &monitor.rcWork, 0);
  }
  return monitor.rcWork;
}

void FitIntoWorkArea(HWND window) {
  const RECT work = WorkAreaOf(window);
  RECT frame{};
  ::GetWindowRect(window, &frame);
  const LONG width = std::min(frame.right - frame.left, work.right - work.left);
  const LONG height = std::min(frame.bottom - frame.top, work.bottom - work.top);
  ::SetWindowPos(window, nullptr, std::clamp(frame.left, work.left, work.right - width),
                 std::clamp(frame.top, work.top, work.bottom - height), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT CALLBACK AllowWorkAreaSize(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR, DWORD_PTR) {
  if (message == kFitMessage) {
    FitIntoWorkArea(window);
    return 0;
  }
  const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
  if (message == WM_GETMINMAXINFO) {
    const RECT work = WorkAreaOf(window);
    POINT& least = reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize;
    least.x = std::min(least.x, work.right - work.left);
    least.y = std::min(least.y, work.bottom - work.top);
  } else if (message == WM_NCDESTROY) {
    ::RemoveWindowSubclass(window, AllowWorkAreaSize, 0);
  }
  return result;
}

LRESULT CALLBACK WatchForTheDialog(int code, WPARAM wParam, LPARAM lParam) {
  const auto window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_CREATEWND && dialogToFit == nullptr) {
    wchar_t name[16] = {};
    ::GetClassNameW(window, name, 16);
    const bool child = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs->style & WS_CHILD;
    if (!child && std::wcscmp(name, L"#32770") == 0 &&
        ::SetWindowSubclass(window, AllowWorkAreaSize, 0, 0)) {
      dialogToFit = window;
    }
  } else if (code == HCBT_ACTIVATE && window == dialogToFit && !fitAsked) {
    // Activated as it shows, before the dialog has finished its layout: fitted after it.
    fitAsked = ::PostMessageW(window, kFitMessage, 0, 0);
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Watches for the dialog for as long as it lives.
class DialogFit {
 public:
  DialogFit()
      : hook_(::SetWindowsHookExW(WH_CBT, WatchForTheDialog, nullptr, ::GetCurrentThreadId())) {}
  ~DialogFit() {
    if (hook_ != nullptr) ::UnhookWindowsHookEx(hook_);
    dialogToFit = nullptr;
    fitAsked = false;
  }
  DialogFit(const DialogFit&) = delete;
  DialogFit& operator=(const DialogFit&) = delete;

 private:
  HHOOK hook_;
};

}  // namespace

std::optional<std::filesystem::path> ShowSystemOpenDialog(const TOpenDialog& dialog) {
  const std::wstring filter = FilterText(dialog.Filter());
  std::wstring name(kMaxPath, L'\0');
  const std::wstring& last = dialog.FileName().native();
  std::copy_n(last.begin(), std::min(last.size(), kMaxPath - 1), name.begin());

  OPENFILENAMEW box{};
  box.lStructSize = sizeof box;
  box.hwndOwner = OwnerWindow();
  box.lpstrFilter = filter.c_str();
  box.nFilterIndex = 1;
  box.lpstrFile = name.data();
  box.nMaxFile = static_cast<DWORD>(name.size());
  box.Flags = OptionFlags(dialog.Options());
  const DialogFit fit;
  if (::GetOpenFileNameW(&box)) return std::filesystem::path(name.c_str());
  if (const DWORD error = ::CommDlgExtendedError()) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04lX", static_cast<unsigned long>(error));
    throw Exception(std::string("The open dialog failed with error ") + code);
  }
  return std::nullopt;  // cancelled
}

void ShowSystemMessageBox(const TMessageBox& box) {
  ::MessageBoxW(OwnerWindow(), Widen(box.Text).c_str(), Widen(box.Caption).c_str(),
                MB_ICONSTOP | MB_OK);
}
