// What both platforms' reading from the end shares: the chunks and their buffer, what a read's
// count means, and the end of each file's reading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>

#include "classlib/FileIO.h"
#include "classlib/ReadFromEnd.h"

// Reads bytes at an offset into the span and returns how many; fewer at the end of the file.
// Raises EFOpenError on failure.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<char> into)>;

// The reading of one file from its end, of the size taken when it was opened.
class BackwardReading {
 public:
  BackwardReading(std::size_t index, std::uint64_t size) : index_(index), end_(size) {}

  struct Chunk {
    std::uint64_t offset;
    std::span<char> into;
  };
  // The bytes to read next: right before those handed on so far, more as more were. Raises
  // std::bad_alloc when the buffer for them does not fit in memory.
  Chunk Next();
  // Hands what the read of the chunk gave to the consumer. Returns whether to read on.
  bool Got(std::size_t count, FromEndConsumer& consumer);

 private:
  std::size_t index_;
  std::uint64_t end_;  // where the bytes handed on so far begin
  std::uint64_t handedOn_ = 0;
  bool firstRead_ = true;
  FileBuffer buffer_;
  std::size_t asked_ = 0;
};

// Reads one opened file from its end with plain calls: at offsets, or onwards through readSome
// when it reports a size of 0.
void ReadOpenedFile(std::size_t index, const std::filesystem::path& path, std::uint64_t size,
                    const ReadAt& readAt, const ReadSome& readSome, FromEndConsumer& consumer);

// The error of a file whose reading ran out of memory.
EFOpenError OutOfMemoryError(const std::filesystem::path& path);

// Runs the reading of one file and tells the consumer how it ended; an EFOpenError, or running
// out of memory, is that file's error and not the run's.
void ReadAndEnd(std::size_t index, const std::filesystem::path& path, FromEndConsumer& consumer,
                const std::function<void()>& read);
