// The program's arguments from the wide command line, so that every character of a path survives.
#pragma once

#include <filesystem>
#include <vector>

// The arguments after the program's name, split as Windows' own programs split them.
std::vector<std::filesystem::path> CommandLineArguments(const wchar_t* commandLine);
