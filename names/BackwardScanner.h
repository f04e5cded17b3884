// The rules of the trailing block, in one place, for content that comes in chunks from its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "engine/ReadFromEnd.h"

// Where a scan puts the names that it finds, last name first.
class NameStore {
 public:
  virtual ~NameStore() = default;
  // Room for the bytes of one more name of the size, which the scan fills before NameDone; empty
  // when the store keeps no bytes. Raises std::bad_alloc when it does not fit in memory (a size
  // past the address space included).
  virtual std::span<char> Room(std::uint64_t size) = 0;
  // The name in the room last given is whole.
  virtual void NameDone() = 0;
};

// Hands the names of the trailing block to the store, last name first, as the content comes in
// from its end backwards: every run of non-zero bytes that a zero byte precedes is a name, and an
// empty name ends the block. The content's last byte never starts a name.
class BackwardScanner {
 public:
  explicit BackwardScanner(NameStore& names) : names_(names) {}

  // Scans a chunk under the reading contract (engine/ReadFromEnd.h). A name that began in the
  // chunks scanned before is held as its length only, and its bytes are read again through
  // readFollowing once the name is closed. Raises std::bad_alloc when the names do not fit in
  // memory.
  bool ScanChunk(std::span<const char> chunk, bool atStart, const ReadFollowing& readFollowing);

  // The size of the name not yet closed, whose bytes are read again once it is.
  std::uint64_t Pending() const { return heldSize_; }

 private:
  void CloseName(std::span<const char> head, const ReadFollowing& readFollowing);
  // The place of the last zero in the chunk before end, or nothing; firstZero is the chunk's
  // first zero once a long look found it (kNotFound before), kept for the looks after.
  static constexpr std::size_t kNotFound = SIZE_MAX;
  static std::optional<std::size_t> LastZeroBefore(std::span<const char> chunk, std::size_t end,
                                                   std::size_t& firstZero);

  NameStore& names_;
  // How many bytes after the last zero met belong to a name not yet closed.
  std::uint64_t heldSize_ = 0;
  bool atEnd_ = true;  // nothing scanned yet
  bool ended_ = false;
};
