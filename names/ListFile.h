// The list file: the names of the last extraction, one per line, beside the program.
#pragma once

#include <filesystem>

#include "classes/Classes.h"

inline constexpr char kListFileName[] = "Quenlarch.txt";

// The program directory joined to the list file's name as plain text.
std::filesystem::path ListFilePath(const std::filesystem::path& exeName);

// Replaces the list file beside the program at exeName (the program's own full path) with the
// names.
void WriteListFile(const TStringList& names, const std::filesystem::path& exeName);
