#include "names/MemoryPace.h"

#include <bit>
#include <new>
#include <string>

#include "engine/Memory.h"

namespace {

// Small, so that the checks keep close to what is kept when memory is short.
constexpr std::size_t kStep = std::size_t{64} << 10;

// The list's slot, and as much again of the spare room that the list's array keeps as it grows.
constexpr std::size_t kSlots = 2 * sizeof(std::string);

// What the allocator takes for a name's characters and its closing zero, with its own header and
// alignment; nothing for a name short enough to live inside its string.
std::uint64_t HeapBlock(std::uint64_t nameSize) {
  static const std::size_t inPlace = std::string().capacity();
  if (nameSize <= inPlace) return 0;
  constexpr std::uint64_t kAlignment = 2 * sizeof(void*);
  return (nameSize + 1 + sizeof(std::size_t) + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

void MemoryPace::Charge(const TStringList& names, std::uint64_t nameSize) {
  if (nameSize >= std::string().max_size()) throw std::bad_alloc();
  counted_ += kSlots + HeapBlock(nameSize);
  // A full array moves to a block twice its size for this name, while it still holds the old one.
  const std::size_t count = names.Count();
  if (std::has_single_bit(count)) CheckMemoryFor(2 * count * sizeof(std::string));
  if (counted_ <= checked_) return;
  CheckMemoryFor(counted_ - checked_ + kStep);
  checked_ = counted_ + kStep;
}
