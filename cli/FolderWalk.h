// The files that a folder given with -r stands for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "classlib/SysUtils.h"

using ErrorHandler = std::function<void(const Exception&)>;

// The regular files at any depth under the folder whose names end in ".ogf" in any letter case,
// as their paths are shown: UTF-8, the folder as given joined with what the walk found. They are
// sorted byte by byte, and kept as text alone, so that many thousands take little memory.
// Symlinked folders are not entered; symlinks to files are taken. A folder that cannot be listed
// is handed to onError and the walk goes on.
std::vector<std::string> FindOgfFiles(const std::filesystem::path& folder,
                                      const ErrorHandler& onError);
