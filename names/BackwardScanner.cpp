#include "names/BackwardScanner.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Names are short: the zero before one is looked for backwards over this many bytes first.
constexpr std::size_t kShortLook = 256;

// The place of the last zero in the chunk's bytes from..end, or end where there is none.
std::size_t LastZeroIn(std::span<const char> chunk, std::size_t from, std::size_t end) {
  const auto last = std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(end));
  const auto first = std::make_reverse_iterator(chunk.begin() + static_cast<std::ptrdiff_t>(from));
  const auto zero = std::find(last, first, '\0');
  return zero == first ? end : static_cast<std::size_t>(chunk.rend() - zero) - 1;
}

}  // namespace

std::optional<std::size_t> BackwardScanner::LastZeroBefore(std::span<const char> chunk,
                                                           std::size_t end,
                                                           std::size_t& firstZero) {
  const std::size_t lookFrom = end - std::min(end, kShortLook);
  if (const std::size_t near = LastZeroIn(chunk, lookFrom, end); near != end) return near;
  // Past the short look, memchr finds the chunk's first zero at its speed, once, so that a long
  // run without zeros costs no more than reading it.
  if (lookFrom == 0) return std::nullopt;
  if (firstZero == kNotFound) {
    const void* zero = std::memchr(chunk.data(), '\0', lookFrom);
    firstZero = zero == nullptr
                    ? lookFrom
                    : static_cast<std::size_t>(static_cast<const char*>(zero) - chunk.data());
  }
  if (firstZero >= lookFrom) return std::nullopt;
  return LastZeroIn(chunk, firstZero, lookFrom);  // at firstZero at the latest
}

bool BackwardScanner::ScanChunk(std::span<const char> chunk, bool atStart,
                                const ReadFollowing& readFollowing) {
  if (ended_) return false;
  std::size_t end = chunk.size();
  if (atEnd_ && end > 0) {
    atEnd_ = false;
    if (chunk.back() == '\0') --end;  // closes the last name but never starts one
  }
  std::size_t firstZero = kNotFound;
  while (const std::optional<std::size_t> at = LastZeroBefore(chunk, end, firstZero)) {
    const std::span<const char> head = chunk.subspan(*at + 1, end - *at - 1);
    if (head.empty() && heldSize_ == 0) {  // an empty name closes the block
      ended_ = true;
      return false;
    }
    CloseName(head, readFollowing);
    end = *at;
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
