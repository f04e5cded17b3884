// Text for a console, which shows characters rather than bytes.
#pragma once

#include <string_view>

#include "classlib/win32/Win32.h"

// Whether the handle is a console's screen, rather than a file or a pipe.
bool IsConsole(HANDLE handle);

// Writes UTF-8 text to a console as the UTF-16 that it shows, so that any character shows as
// itself; bytes that are not UTF-8 show as replacement characters. False when the console
// refuses it.
bool WriteConsoleText(HANDLE console, std::string_view utf8);
