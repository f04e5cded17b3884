// Opening a file that the program reads: regular files and pipes only, and never blocking on the
// open itself; a FIFO taken as a pipe then waits for its writer, as a blocking open would.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "engine/FileIO.h"
#include "engine/common/Steadiness.h"
#include "platform/posix/FileDescriptor.h"

struct InputFile {
  FileDescriptor descriptor;
  struct stat status {};
};

// A name in a folder held open, which a file is opened from rather than through its path.
struct NameInFolder {
  int folder;
  const char* name;
};

struct InputKinds {
  bool pipes = false;  // pipes and FIFOs are read too, waiting for a writer and their reads for it
  bool listedRegular = false;  // a listing found it a regular file: no fstat before the open
};

// Opens a regular file for reading, at any path length, or the name in the folder where in is
// given; anything else is refused, before it is opened and after. A file listed as regular that
// has become a link is not followed. Raises FileFailure naming the file: the system's error, EISDIR
// for a folder, kNotRegularFile for the rest.
InputFile OpenInputFile(const std::filesystem::path& fileName, InputKinds kinds = {},
                        std::optional<NameInFolder> in = std::nullopt);

// How an input is opened: never blocking, as a file swapped for a FIFO or a device could hold the
// open, and never a terminal of the program's own.
inline constexpr int kInputFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// O_NOFOLLOW for a file that a listing found regular: a link in its place now is a swap.
int NoFollow(bool listedRegular);

// The opened file's size and change time now. Raises FileFailure naming the file.
FileStamp CurrentStamp(const InputFile& file, const std::filesystem::path& fileName);
