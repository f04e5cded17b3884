// What an open folder holds on POSIX: the descriptor that its entries are reached from.
#pragma once

#include "engine/FolderListing.h"
#include "platform/posix/FileDescriptor.h"

struct OpenFolder::Handle {
  FileDescriptor fd;
};
