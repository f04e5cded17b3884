#include "names/NameRun.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "engine/Memory.h"

namespace {

// Segments grow with what is held, so that a few names cost one small block and many names few
// blocks; the room left unused in the last one stays below the largest.
constexpr std::size_t kFirstSegment = 256;
constexpr std::size_t kLargestSegment = std::size_t{1} << 20;

}  // namespace

std::span<char> NameRun::Room(std::uint64_t size) {
  if (keep_ == Keep::kCount) return {};
  if (size >= SIZE_MAX) throw std::bad_alloc();  // past what the address space can hold
  pending_ = static_cast<std::size_t>(size);
  const std::size_t needed = pending_ + 1;  // and its closing zero
  if (segments_.empty() || segments_.back().capacity - segments_.back().used < needed) {
    const std::size_t held = segments_.empty() ? 0 : segments_.back().capacity;
    const std::size_t capacity =
        std::max(needed, std::clamp(2 * held, kFirstSegment, kLargestSegment));
    CheckMemoryFor(capacity);  // it may be large: checked before it is touched
    segments_.push_back({std::make_unique_for_overwrite<char[]>(capacity), capacity, 0});
    held_ += capacity;
  }
  Segment& last = segments_.back();
  return {last.bytes.get() + last.used, pending_};
}

void NameRun::NameDone() {
  ++count_;
  if (keep_ == Keep::kCount) return;
  Segment& last = segments_.back();
  last.bytes[last.used + pending_] = '\0';
  last.used += pending_ + 1;
}

void NameRun::Clear() {
  const bool keepFirst = !segments_.empty() && segments_.front().capacity == kFirstSegment;
  segments_.erase(segments_.begin() + (keepFirst ? 1 : 0), segments_.end());
  if (keepFirst) segments_.front().used = 0;
  held_ = keepFirst ? kFirstSegment : 0;
  count_ = 0;
  pending_ = 0;
}
