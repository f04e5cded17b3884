// The library's UTF-8 text as the wide text that Windows takes, and back.
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);
