// What both platforms' reading from the end shares: the chunks and their buffer, what a read's
// count means, and the tries of a file that changes while it is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/common/Steadiness.h"

// A file opened for reading from its end, the platform's way. Each call raises FileFailure on
// failure.
class OpenedInput {
 public:
  virtual ~OpenedInput() = default;
  // A pipe or a FIFO: no size, no offsets, read whole as its bytes come.
  virtual bool IsStream() const = 0;
  // Whether it holds no blocks, as a pseudo-file that may report more than it holds does.
  virtual bool HoldsNoBlocks() const = 0;
  virtual FileStamp Stamp() = 0;
  // Reads at the offset until the span is full or the file ends, and returns the count.
  virtual std::size_t ReadAt(std::uint64_t offset, std::span<char> into) = 0;
  // Reads onwards from the file position; 0 at its end.
  virtual std::size_t ReadSome(std::span<char> into) = 0;
};
using OpenInput = std::function<std::unique_ptr<OpenedInput>()>;

// The reading of one file from its end, of the size that it had when the reading began.
class BackwardReading {
 public:
  // The size of the first read, which is all that a small file needs.
  static constexpr std::size_t kFirstChunk = std::size_t{4} << 10;

  // spare: a buffer that a reading before let go, used again where it is large enough, so that
  // many files read in turn need not each have one made.
  explicit BackwardReading(std::uint64_t size, FileBuffer spare = {})
      : end_(size), buffer_(std::move(spare)) {}

  struct Chunk {
    std::uint64_t offset;
    std::span<char> into;
  };
  // The bytes to read next: right before those scanned so far, more as more were. Raises
  // std::bad_alloc when the buffer for them does not fit in memory.
  Chunk Next();
  // The size of the chunk that Next will give.
  std::size_t NextSize() const;
  enum class Outcome { kMore, kDone, kChanged };
  // Hands what the read of the chunk gave to scan, unless it came short, which means that the
  // file changed. readAt reads the file again at an offset.
  Outcome Got(std::size_t count, const ScanChunk& scan,
              const std::function<std::size_t(std::uint64_t, std::span<char>)>& readAt);
  // Lets the buffer go once the file is done, to the caller, who may hand it to the next file.
  FileBuffer Release() { return std::exchange(buffer_, FileBuffer()); }
  std::size_t Held() const { return buffer_.Capacity(); }

 private:
  std::uint64_t end_;  // where the bytes scanned so far begin
  std::uint64_t handedOn_ = 0;
  FileBuffer buffer_;
  std::size_t asked_ = 0;
};

// A digest of the bytes that a reading gave the scanner, in their order, to tell two readings of a
// file apart without holding the bytes: a difference within any one word always changes it, as each
// step is a bijection of the digest so far.
class ByteDigest {
 public:
  void Add(std::span<const char> bytes);
  bool operator==(const ByteDigest&) const = default;

 private:
  void Mix(std::uint64_t word) {
    value_ = (value_ ^ word) * 0x9E3779B97F4A7C15u;  // odd: a bijection
    value_ ^= value_ >> 29;
  }

  std::uint64_t value_ = 0;
};

// Hands the bytes on to scan, and adds them to the digest, with those that scan reads again.
ScanChunk Digesting(const ScanChunk& scan, ByteDigest& digest);

// Opens and reads the file from its end, as far as scan wants, until it stays the same throughout
// a reading; a stream, or a file that reports a size of 0 as pseudo-files do, is read whole. A
// file that changed too recently for its stamp to be trusted is read twice, and the bytes that
// scan saw must be the same both times. restart tells the scanner to forget what it scanned before
// another reading. Returns the error that ended it, if any: the file's own, running out of memory,
// or its changing on every try.
std::optional<FileError> ReadSteadyFromEnd(const std::filesystem::path& path, const OpenInput& open,
                                           const ScanChunk& scan,
                                           const std::function<void()>& restart);

// Reads the file that open opens from its end with plain calls, as file number index of the
// consumer's, and tells the consumer how it ended.
void ReadPlainlyFromEnd(std::size_t index, const std::filesystem::path& path, const OpenInput& open,
                        FromEndConsumer& consumer);
