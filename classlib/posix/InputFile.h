// Opening a file that the program reads: regular files and pipes only, and never blocking on the
// open.
#pragma once

#include <sys/stat.h>

#include <filesystem>

#include "classlib/FileIO.h"
#include "classlib/posix/FileDescriptor.h"

struct InputFile {
  FileDescriptor descriptor;
  struct stat status {};
};

struct InputKinds {
  bool pipes = false;          // pipes and FIFOs are read too, their reads waiting for the writer
  bool listedRegular = false;  // a listing found it a regular file: no look before the open
};

// Opens a regular file for reading, at any path length; anything else is refused, before it is
// opened and after. Raises EFOpenError naming the file with the reason: the system's, "Is a
// directory" for a folder, kNotRegularFile for the rest.
InputFile OpenInputFile(const std::filesystem::path& fileName, InputKinds kinds = {});

// The opened file's size and change time now. Raises EFOpenError naming the file.
FileStamp CurrentStamp(const InputFile& file, const std::filesystem::path& fileName);
