// Per-monitor DPI awareness, looked up at run time so that older Windows still start the program.
#pragma once

#include "platform/win32/Win32.h"

// Makes the process per-monitor aware (version 2 where the system has it).
void EnableDpiAwareness();

// The density of the monitor that the window is on.
int WindowDpi(HWND window);

// The window rectangle around a client area of the given size.
SIZE WindowSizeForClient(SIZE client, DWORD style, DWORD exStyle, int dpi);

// Design units at designDpi as pixels at dpi.
inline int Scale(int units, int dpi, int designDpi) {
  return ::MulDiv(units, dpi, designDpi);
}
