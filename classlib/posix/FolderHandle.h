// What an open folder holds on POSIX: the descriptor that its entries are reached from.
#pragma once

#include "classlib/FolderListing.h"
#include "classlib/posix/FileDescriptor.h"

struct OpenFolder::Handle {
  FileDescriptor fd;
};
