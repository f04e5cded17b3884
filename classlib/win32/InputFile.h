// Opening a file that the program reads.
#pragma once

#include <filesystem>

#include "classlib/win32/Handles.h"

// Opens an existing file for reading; others may go on reading, writing or even deleting it
// meanwhile. Raises EFOpenError naming the file with the system's reason.
UniqueHandle OpenInputFile(const std::filesystem::path& fileName);
