#include "engine/win32/EntryKind.h"

FolderEntry::Kind KindOf(const WIN32_FIND_DATAW& entry) {
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderEntry::Kind::kFile;
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
    return FolderEntry::Kind::kFolder;
  // The entry's reparse tag; Wine lists a Unix symbolic link to a folder with none, and what
  // cannot be told is not entered.
  const DWORD tag = entry.dwReserved0;
  return tag == 0 || IsReparseTagNameSurrogate(tag) ? FolderEntry::Kind::kOther
                                                    : FolderEntry::Kind::kFolder;
}
