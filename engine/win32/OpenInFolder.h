// Opening a name in a folder held open, through the folder's handle rather than a path: nothing on
// the way to it is looked up again, so that a folder on the way swapped for a link since is not
// followed. The name is taken exactly as listed: trailing dots and spaces stay, and "aux.ogf" or
// "con" is a name like any other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

// Opens the name in the folder with the access and the kernel's create options (FILE_OPEN_...),
// synchronous and shared for reading, writing and deleting. Raises FileFailure naming path with
// the system's error; a folder where FILE_NON_DIRECTORY_FILE asks for a file gives "Is a folder"
// of the kFolder kind.
UniqueHandle OpenInFolder(HANDLE folder, std::wstring_view name, ACCESS_MASK access, ULONG options,
                          const std::filesystem::path& path);

// The attributes and reparse tag of the open file, and the file system's number for it. Raises
// FileFailure naming path.
struct OpenedKind {
  DWORD attributes = 0;
  DWORD reparseTag = 0;
  std::uint64_t id = 0;
};
OpenedKind KindOfOpened(HANDLE file, const std::filesystem::path& path);

// What OpenWithoutLink opened.
struct OpenedInFolder {
  UniqueHandle handle;
  OpenedKind kind;
};

// Opens the name as OpenInFolder does, without following a link: a symbolic link, a junction or a
// mount point there is refused (SwappedForLinkError). A file or folder with another kind of
// reparse point (cloud files, deduplication) is opened again through it, as only then does the
// system show its content; it must still be the same file.
OpenedInFolder OpenWithoutLink(HANDLE folder, std::wstring_view name, ACCESS_MASK access,
                               ULONG options, const std::filesystem::path& path);

// Whether the open file or folder is the name in the open folder, by their final paths: another
// one than was listed there (its number differs) is, where it was saved anew; one reached through
// a link that the handle does not show (a Unix symbolic link under Wine) is not, as its final path
// is its target's. Asked only where the numbers differ, as it costs more than the open.
bool IsNameInFolder(HANDLE opened, HANDLE folder, std::wstring_view name);
