/*
 * Looks up the newer DPI functions in user32 by name and falls back to older calls where the
 * lookup gives null, so the program does not need them to start.
 */
#include "window/win32/Dpi.h"

#include "window/win32/Handles.h"

namespace {

template <class F>
F* User32Function(const char* name) {
  const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  // The detour through void(*)() tells the compiler that the cast is meant.
  return reinterpret_cast<F*>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)));
}

}  // namespace

void EnableDpiAwareness() {
  using SetContext = BOOL WINAPI(DPI_AWARENESS_CONTEXT);
  if (auto* set = User32Function<SetContext>("SetProcessDpiAwarenessContext")) {
    // Tried from newest to oldest; when both are refused, the system-wide awareness below still
    // applies.
    if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ||
        set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE))
      return;
  }
  ::SetProcessDPIAware();
}

int WindowDpi(HWND window) {
  using GetDpi = UINT WINAPI(HWND);
  static auto* const getDpi = User32Function<GetDpi>("GetDpiForWindow");
  if (getDpi != nullptr) return static_cast<int>(getDpi(window));
  // The fallback reads the screen's density, the same for every window.
  const WindowDC screen(nullptr);
  return ::GetDeviceCaps(screen.get(), LOGPIXELSY);
}

SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi) {
  using Adjust = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
  static auto* const adjust = User32Function<Adjust>("AdjustWindowRectExForDpi");
  RECT rect{0, 0, client.cx, client.cy};
  if (adjust != nullptr) {
    adjust(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
  } else {
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
  }
  // A 400x300 client with borders of 8 and a top of 31 gives (-8, -31, 408, 308), so 416x339.
  return {rect.right - rect.left, rect.bottom - rect.top};
}
