// The rules of the trailing block, in one place, for content that comes in chunks from its end.
#pragma once

#include <span>
#include <string>

#include "classlib/Classes.h"
#include "names/MemoryPace.h"

// Appends the names of the trailing block to the list, last name first, as the content comes in
// from its end backwards: every run of non-zero bytes that a zero byte precedes is a name, and an
// empty name ends the block. The content's last byte never starts a name.
class BackwardScanner {
 public:
  explicit BackwardScanner(TStringList& names) : names_(names) {}

  // Takes the bytes that come right before those taken so far (at first, the content's last
  // bytes); atStart says that they begin the content. Returns whether it wants the bytes before
  // them. Raises std::bad_alloc when the names, or a name still open, do not fit in memory.
  bool Take(std::span<const char> chunk, bool atStart);

 private:
  void TakeName(std::span<const char> head);
  void Hold(std::span<const char> head);

  TStringList& names_;
  MemoryPace pace_;
  // The bytes after the last zero met, back to front: the head of a name not yet closed.
  std::string heldReversed_;
  bool atEnd_ = true;  // nothing taken yet
  bool ended_ = false;
};
