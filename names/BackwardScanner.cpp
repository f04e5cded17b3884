#include "names/BackwardScanner.h"

#include <algorithm>
#include <iterator>

#include "classlib/SysUtils.h"

bool BackwardScanner::Take(std::span<const char> chunk, bool atStart) {
  if (ended_) return false;
  std::size_t end = chunk.size();
  if (atEnd_ && end > 0) {
    atEnd_ = false;
    if (chunk.back() == '\0') --end;  // closes the last name but never starts one
  }
  while (end > 0) {
    const auto before =
        std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(end));
    const auto zero = std::find(before, chunk.rend(), '\0');
    if (zero == chunk.rend()) break;
    const auto at = static_cast<std::size_t>(chunk.rend() - zero) - 1;
    const std::span<const char> head = chunk.subspan(at + 1, end - at - 1);
    if (head.empty() && heldReversed_.empty()) {  // an empty name closes the block
      ended_ = true;
      return false;
    }
    TakeName(head);
    end = at;
  }
  // Bytes before the content's first zero are no name.
  if (atStart) {
    ended_ = true;
    return false;
  }
  Hold(chunk.first(end));
  return true;
}

void BackwardScanner::TakeName(std::span<const char> head) {
  std::string name;
  name.reserve(head.size() + heldReversed_.size());
  name.append(head.begin(), head.end());
  name.append(heldReversed_.rbegin(), heldReversed_.rend());
  heldReversed_.clear();
  const std::size_t size = name.size();
  names_.Add(std::move(name));
  pace_.Took(names_, size);
}

void BackwardScanner::Hold(std::span<const char> head) {
  const std::size_t needed = heldReversed_.size() + head.size();
  if (needed > heldReversed_.capacity()) {
    const std::size_t capacity = std::max(needed, 2 * heldReversed_.capacity());
    // The old bytes and the new block are held at once while the bytes move.
    CheckMemoryFor(heldReversed_.capacity() + capacity);
    heldReversed_.reserve(capacity);
  }
  heldReversed_.append(head.rbegin(), head.rend());
}
