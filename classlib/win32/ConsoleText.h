// Text for a console, which shows characters rather than bytes.
#pragma once

#include <string>
#include <string_view>

#include "classlib/win32/Win32.h"

// Whether the handle is a console's screen, rather than a file or a pipe.
bool IsConsole(HANDLE handle);

// The characters that the bytes mean, line by line: a line of UTF-8 as UTF-8, and any other line
// (a name from a file made with the system's code page) in the given code page.
std::wstring ConsoleCharacters(std::string_view bytes, UINT otherCodePage);

// Writes the bytes to a console as the characters that they mean, with the system's ANSI code
// page for lines that are not UTF-8. False when the console refuses it.
bool WriteConsoleText(HANDLE console, std::string_view bytes);
