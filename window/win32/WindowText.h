// The text of a window, read as UTF-8.
#pragma once

#include <string>

#include "platform/win32/Win32.h"

std::string WindowText(HWND window);
