// The main window's form description, embedded in the program at build time.
#pragma once

#include <string_view>

std::string_view Unit1Form();
