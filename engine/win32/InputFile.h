// Opening a file that the program reads: files on a disk only, and never blocking.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/FileError.h"
#include "platform/win32/Handles.h"

// Opens an existing file for reading; others may go on reading, writing or even deleting it
// meanwhile. Paths of any length are taken. Raises FileFailure naming the file with the system's
// error; a folder gives "Is a folder" of the kFolder kind, and a device, a console or a pipe
// kNotRegularFile.
UniqueHandle OpenInputFile(const std::filesystem::path& fileName);

// The file that a walk found, opened from the folder that listed it (see OpenInFolder.h). One that
// the listing called a plain file (listedRegular) and that is a link now is refused, never
// followed; a link that the listing showed is followed, as a link to a file is read. Another file
// than the one listed (listedId, when not 0) is read only where it is the folder's own.
UniqueHandle OpenInputFileIn(HANDLE folder, std::wstring_view name, bool listedRegular,
                             std::uint64_t listedId, const std::filesystem::path& fileName);

// "Is a folder", of the kFolder kind: a folder opened as a file.
FileError FolderError(const std::filesystem::path& fileName);

// A name that the listing showed as a file or a folder of its own and that leads elsewhere now:
// the system's wording for a name that it cannot resolve, as Linux gives its own for a link where
// none may be.
FileError SwappedForLinkError(const std::filesystem::path& path);

// Whether the system path (as ExtendedLengthPath makes it) names a folder.
bool IsSystemFolder(const std::wstring& systemPath);
