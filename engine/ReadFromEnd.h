// Reading files from their end backwards, for readers that need only what closes a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "engine/FileError.h"

class OpenFolder;

// The reading contract, the same for every reader from the end (one file or many, plain calls
// or batches) and for whoever scans what it reads. The reader gives a file's bytes in chunks, the
// file's last bytes first: each chunk comes right before the bytes given so far, and atStart
// says that it begins the file. With each chunk comes readFollowing, which fills a span with the
// bytes of the file that follow that chunk, for as long as the call lasts: a scanner may hold a
// long run of bytes as its length only and read them again when it needs them. The scanner
// returns whether it wants the chunk before, and may raise std::bad_alloc, which ends that file's
// reading with an out-of-memory error.
using ReadFollowing = std::function<void(std::span<char> into)>;
using ScanChunk = std::function<bool(std::span<const char> chunk, bool atStart,
                                     const ReadFollowing& readFollowing)>;

// Scans the chunks of files read from their end, and learns how the reading of each ended.
class FromEndConsumer {
 public:
  virtual ~FromEndConsumer() = default;
  // Scans a chunk of the file at index, under the reading contract above.
  virtual bool ScanChunk(std::size_t index, std::span<const char> chunk, bool atStart,
                         const ReadFollowing& readFollowing) = 0;
  // The file at index changed while it was read: forget what was scanned of it, as its bytes
  // come again from its end.
  virtual void Restart(std::size_t index) = 0;
  // The reading of the file at index has ended: as far as wanted, or error says why not. Called
  // once per file, in the order given.
  virtual void Ended(std::size_t index, const FileError* error) = 0;
  // What the consumer would hold for the file at index once it scanned `coming` more bytes of it,
  // at most: a reader of many files at once counts it with its buffers against one budget.
  virtual std::size_t Held(std::size_t /*index*/, std::size_t /*coming*/) const { return 0; }
};

// A file to read; listedRegular says that a folder listing found it a regular file, not a link,
// so that the fstat before the open can be left out (the fstat after it stays), and a link there
// now is not followed. The path is in the system's own form, as a walk joins it, with no path
// object made for each of many files. A file that a walk found names the folder that listed it,
// held open, and where its name starts in the path: it is opened from there, so that a folder on
// its path swapped for a link since the listing is never followed out of the tree. Its id is the
// file system's number for it as listed (FolderEntry::id), 0 when not known.
struct FileToRead {
  std::filesystem::path::string_type path;
  bool listedRegular = false;
  std::shared_ptr<const OpenFolder> folder = nullptr;
  std::size_t nameStart = 0;
  std::uint64_t id = 0;
};

// Reads each regular file from its end, as far back as the consumer wants, in chunks that grow
// as it goes; memory grows with them, not with the file. A file whose size or change time differs
// after the reading from what it was before, or that ends before that size, changed while it was
// read: it is read again from its end, and after a few tries ends with kChangedWhileRead. A file
// that reports a size of 0, as pseudo-files do, and a pipe or FIFO, are read whole. Other files
// that are not regular are refused. A file that cannot be opened or read ends with the same error
// as ReadWholeFile gives. Where the system batches calls (io_uring on Linux) and allows it, many
// files go through it a batch at a time, with plain calls otherwise; what the reads of a batch,
// and what the consumer keeps of them (Held), may hold at once stays within memoryBudget bytes,
// and a file that needs more waits for the others, or goes alone.
void ReadFilesFromEnd(std::span<const FileToRead> files, std::size_t memoryBudget,
                      FromEndConsumer& consumer);

// What reading files from their end sets up once and keeps for the next calls of a program that
// reads many groups of files in turn: on Linux, the ring, kept while descriptors are plentiful,
// as setting one up costs more than reading a small file. It holds no file open between calls.
class FromEndReadings {
 public:
  FromEndReadings();
  ~FromEndReadings();
  FromEndReadings(const FromEndReadings&) = delete;
  FromEndReadings& operator=(const FromEndReadings&) = delete;

  // Reads as ReadFilesFromEnd does.
  void Read(std::span<const FileToRead> files, std::size_t memoryBudget, FromEndConsumer& consumer);

 private:
  struct Kept;  // the platform's
  std::unique_ptr<Kept> kept_;
};
