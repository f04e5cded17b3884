// Opening a file that the program reads: files on a disk only, and never blocking.
#pragma once

#include <filesystem>
#include <string>

#include "platform/win32/Handles.h"

// Opens an existing file for reading; others may go on reading, writing or even deleting it
// meanwhile. Paths of any length are taken. Raises FileFailure naming the file with the system's
// error; a folder gives "Is a folder" of the kFolder kind, and a device, a console or a pipe
// kNotRegularFile.
UniqueHandle OpenInputFile(const std::filesystem::path& fileName);

// Whether the system path (as ExtendedLengthPath makes it) names a folder.
bool IsSystemFolder(const std::wstring& systemPath);
