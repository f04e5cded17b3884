// What the walk makes of a folder's entry as the system lists it.
#pragma once

#include "engine/FolderListing.h"
#include "platform/win32/Win32.h"

// A symbolic link or a junction is a name for another place: it is not entered, as it may lead
// back up the tree. A folder with any other reparse point (cloud files, deduplication) is the
// folder itself, and is entered.
FolderEntry::Kind KindOf(const WIN32_FIND_DATAW& entry);
