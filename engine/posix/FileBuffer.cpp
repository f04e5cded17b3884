#include <sys/mman.h>

#include <cstdint>
#include <limits>
#include <new>

#include "engine/FileIO.h"
#include "engine/posix/AddressSanitizer.h"

namespace {

// Buffers of this size and up are made of whole huge pages, which the kernel fills many times
// faster than small pages, as their page faults are few.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool IsMapped(std::size_t capacity) {
  // The address sanitizer checks the bounds of heap blocks only, so under it every buffer is one.
  return !kAddressSanitizer && capacity >= kHugePage;
}

std::size_t MappedSize(std::size_t capacity) {
  return (capacity + kHugePage - 1) / kHugePage * kHugePage;
}

// Anonymous memory for the capacity, in whole huge pages from a huge-page boundary.
char* MapHugePages(std::size_t capacity) {
  if (capacity > std::numeric_limits<std::size_t>::max() - 2 * kHugePage) throw std::bad_alloc();
  const std::size_t size = MappedSize(capacity);
  void* area =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(area);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
  const std::size_t head = aligned - start;  // less than a huge page, so some tail is left over
  if (head > 0) ::munmap(area, head);
  ::munmap(reinterpret_cast<void*>(aligned + size), kHugePage - head);
  char* bytes = reinterpret_cast<char*>(aligned);
  ::madvise(bytes, size, MADV_HUGEPAGE);  // a hint; kernels without huge pages refuse it
  return bytes;
}

}  // namespace

FileBuffer::FileBuffer(std::size_t capacity) : capacity_(capacity) {
  if (capacity == 0) return;
  data_ = IsMapped(capacity) ? MapHugePages(capacity) : new char[capacity];
}

FileBuffer::~FileBuffer() {
  if (data_ == nullptr) return;
  if (IsMapped(capacity_)) {
    ::munmap(data_, MappedSize(capacity_));
  } else {
    delete[] data_;
  }
}
