#include "engine/win32/EntryKind.h"

FolderEntry::Kind KindOf(DWORD attributes, DWORD reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return FolderEntry::Kind::kFile;
  return IsNameForAnotherPlace(attributes, reparseTag) ? FolderEntry::Kind::kOther
                                                       : FolderEntry::Kind::kFolder;
}

// Wine lists a Unix symbolic link to a folder with no tag, and what cannot be told is no place
// of its own.
bool IsNameForAnotherPlace(DWORD attributes, DWORD reparseTag) {
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  return reparseTag == 0 || IsReparseTagNameSurrogate(reparseTag);
}
