// The files that a folder given with -r stands for.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "classlib/SysUtils.h"

// Takes a folder that could not be listed and the error that says why.
using ErrorHandler =
    std::function<void(const std::filesystem::path& folder, const EFOpenError& error)>;

// The regular files at any depth under the folder whose names end in ".ogf" in any letter case:
// the folder as given joined with what the walk found, in the system's own form. They are sorted
// by their shown text, byte by byte.
// Symlinked folders and junctions are not entered; symlinks to files are taken. Paths of any
// length are walked. A folder that cannot be listed is handed to onError, and the walk goes on.
std::vector<std::filesystem::path> FindOgfFiles(const std::filesystem::path& folder,
                                                const ErrorHandler& onError);
