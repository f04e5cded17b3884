// The library's UTF-8 text as the wide text that Windows takes, and back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/win32/Win32.h"

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Text that a system call writes into the buffer it is given, as GetCurrentDirectoryW does: it
// returns the text's length when it fits, else the size that it needs. The buffer grows until it
// fits; a failure gives empty text.
std::wstring SystemText(const std::function<DWORD(wchar_t* buffer, DWORD size)>& get);
