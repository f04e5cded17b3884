// Reading files from their end backwards, for readers that need only what closes a file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <span>

#include "classlib/SysUtils.h"

// A file to read, and whether its folder's listing already said that it is a regular file.
struct FileToRead {
  std::filesystem::path path;
  bool listedRegular = false;
};

// Takes the bytes of files read from their end, and learns how the reading of each ended.
class FromEndConsumer {
 public:
  virtual ~FromEndConsumer() = default;
  // Takes bytes of the file at index that come right before those it took of it so far, the
  // file's last bytes first; atStart says that they begin the file. Returns whether it wants the
  // bytes before them. May raise std::bad_alloc, which ends that file's reading with the error.
  virtual bool Take(std::size_t index, std::span<const char> bytes, bool atStart) = 0;
  // The reading of the file at index has ended: as far as wanted, or error says why not. Called
  // once per file, in the order given.
  virtual void Ended(std::size_t index, const EFOpenError* error) = 0;
};

// Reads each regular file from its end, as far back as the consumer wants, in chunks that grow
// as it goes; memory grows with them, not with the file. The size is taken once, when the file
// is opened: bytes written past it are not read, and a read that ends short ends the file there.
// A file that reports a size of 0, as pseudo-files do, is read whole. A file that cannot be
// opened or read ends with the same error as ReadWholeFile gives. Where the system batches calls
// (io_uring on Linux) and allows it, the files go through it a batch at a time, with plain calls
// otherwise.
void ReadFilesFromEnd(std::span<const std::filesystem::path> files, FromEndConsumer& consumer);
