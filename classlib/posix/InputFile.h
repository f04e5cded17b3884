// Opening a file that the program reads: regular files only, and never blocking.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "classlib/posix/FileDescriptor.h"

struct InputFile {
  FileDescriptor descriptor;
  struct stat status {};
};

// Opens a regular file for reading; what is not one is refused before it is opened. Raises
// EFOpenError naming the file with the system's reason; a folder gives "Is a directory", anything
// else that is not a regular file "Operation not supported".
InputFile OpenInputFile(const std::filesystem::path& fileName);
