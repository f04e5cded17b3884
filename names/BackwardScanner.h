// The rules of the trailing block, in one place, for content that comes in chunks from its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "classlib/Classes.h"
#include "names/MemoryPace.h"

// Appends the names of the trailing block to the list, last name first, as the content comes in
// from its end backwards: every run of non-zero bytes that a zero byte precedes is a name, and an
// empty name ends the block. The content's last byte never starts a name.
class BackwardScanner {
 public:
  explicit BackwardScanner(TStringList& names) : names_(names) {}

  // Fills the span with the bytes that follow the chunk just taken.
  using ReadFollowing = std::function<void(std::span<char> into)>;

  // Takes the bytes that come right before those taken so far (at first, the content's last
  // bytes); atStart says that they begin the content. A name that began in the chunks taken
  // before is held as its length only, and its bytes are read again through readFollowing once
  // the name is closed. Returns whether it wants the bytes before them. Raises std::bad_alloc
  // when the names do not fit in memory.
  bool Take(std::span<const char> chunk, bool atStart, const ReadFollowing& readFollowing);

 private:
  void TakeName(std::span<const char> head, const ReadFollowing& readFollowing);

  TStringList& names_;
  MemoryPace pace_;
  // How many bytes after the last zero met belong to a name not yet closed.
  std::uint64_t heldSize_ = 0;
  bool atEnd_ = true;  // nothing taken yet
  bool ended_ = false;
};
