// Fills "%s" placeholders in order; the library's messages need nothing more.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

std::string FormatText(std::string_view format, std::initializer_list<std::string_view> args);
