#include "names/BackwardScanner.h"

#include <algorithm>
#include <cstring>
#include <iterator>

bool BackwardScanner::ScanChunk(std::span<const char> chunk, bool atStart,
                                const ReadFollowing& readFollowing) {
  if (ended_) return false;
  std::size_t end = chunk.size();
  if (atEnd_ && end > 0) {
    atEnd_ = false;
    if (chunk.back() == '\0') --end;  // closes the last name but never starts one
  }
  // The bytes before the chunk's first zero hold none: they are passed over at the speed of
  // memchr, so that a long run without zeros costs no more than reading it.
  const void* firstZero = end == 0 ? nullptr : std::memchr(chunk.data(), '\0', end);
  const std::size_t scanFrom =
      firstZero == nullptr
          ? end
          : static_cast<std::size_t>(static_cast<const char*>(firstZero) - chunk.data());
  while (end > scanFrom) {
    const auto before =
        std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(end));
    const auto zero = std::find(before, chunk.rend(), '\0');  // at scanFrom at the latest
    const auto at = static_cast<std::size_t>(chunk.rend() - zero) - 1;
    const std::span<const char> head = chunk.subspan(at + 1, end - at - 1);
    if (head.empty() && heldSize_ == 0) {  // an empty name closes the block
      ended_ = true;
      return false;
    }
    CloseName(head, readFollowing);
    end = at;
  }
  // Bytes before the content's first zero are no name.
  if (atStart) {
    ended_ = true;
    return false;
  }
  heldSize_ += end;  // the bytes before the first zero, which begin the chunk
  return true;
}

void BackwardScanner::CloseName(std::span<const char> head, const ReadFollowing& readFollowing) {
  const std::span<char> room = names_.Room(std::uint64_t{head.size()} + heldSize_);
  if (!room.empty()) {
    std::copy(head.begin(), head.end(), room.begin());
    if (heldSize_ > 0) readFollowing(room.subspan(head.size()));
  }
  heldSize_ = 0;
  names_.NameDone();
}

std::span<char> ListStore::Room(std::uint64_t size) {
  pace_.Charge(names_, size);  // it may be large: checked before it is touched
  name_.assign(static_cast<std::size_t>(size), '\0');
  return name_;
}
