// The files that a folder given with -r stands for.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "classlib/SysUtils.h"

// A file to read, with its path as it is shown: as given, joined with what the walk found.
struct InputFile {
  std::string shownPath;  // UTF-8
  std::filesystem::path path;
};

using ErrorHandler = std::function<void(const Exception&)>;

// The regular files at any depth under the folder whose names end in ".ogf" in any letter case,
// sorted byte by byte by their shown paths. Symlinked folders are not entered; symlinks to files
// are taken. A folder that cannot be listed is handed to onError and the walk goes on.
std::vector<InputFile> FindOgfFiles(const std::filesystem::path& folder,
                                    const ErrorHandler& onError);
