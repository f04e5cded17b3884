// What the walk makes of a folder's entry, from its attributes and reparse tag as the system lists
// them or as its open handle tells.
#pragma once

#include "engine/FolderListing.h"
#include "platform/win32/Win32.h"

// A symbolic link or a junction is a name for another place: it is not entered, as it may lead
// back up the tree. A folder with any other reparse point (cloud files, deduplication) is the
// folder itself, and is entered.
FolderEntry::Kind KindOf(DWORD attributes, DWORD reparseTag);

// Whether a file with these attributes is a name for another place: a symbolic link, or one whose
// reparse point cannot be told.
bool IsNameForAnotherPlace(DWORD attributes, DWORD reparseTag);
