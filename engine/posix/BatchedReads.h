// Reading files from their end through io_uring: the calls of many files in one system call.
#pragma once

#include <memory>
#include <span>

#include "engine/ReadFromEnd.h"
#include "engine/posix/IoRing.h"

// The owner of the ring that the batches of a program borrow in turn: one is set up where the
// first batch needs it, and kept for the next while descriptors are plentiful, as setting one up
// costs more than reading a small file.
class BatchedReadings {
 public:
  // Reads the files as ReadFilesFromEnd does, with the same refusals, errors and memory, many
  // files at a time, within the memory budget: a file that is done makes room for the next. What
  // the ring cannot do (a file refused for want of descriptors, a file that changed, a pipe, a
  // ring that fails midway) plain calls do. Returns false, having read nothing, where io_uring
  // cannot be had, or is not worth setting up for so few files.
  bool Read(std::span<const FileToRead> files, std::size_t memoryBudget, FromEndConsumer& consumer);

 private:
  std::unique_ptr<IoRing> ring_;
};
