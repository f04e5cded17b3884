// What an open folder holds on Windows: the handle that its entries are listed through and its
// files and subfolders opened from.
#pragma once

#include "engine/FolderListing.h"
#include "platform/win32/Handles.h"

struct OpenFolder::Handle {
  UniqueHandle folder;
};
