#include "engine/Memory.h"

#include <limits>
#include <new>

#include "engine/Testing.h"

namespace {

// What small requests take before the first query of the free memory: a small run then reads no
// system file.
constexpr std::uint64_t kStartingAllowance = std::uint64_t{4} << 20;

// What may still be granted without a query.
std::uint64_t& MemoryCredit() {
  static std::uint64_t credit = kStartingAllowance;
  return credit;
}

}  // namespace

void CheckMemoryFor(std::uint64_t bytes) {
  // A query costs system calls, and what it found grows stale: a large request always queries.
  constexpr std::uint64_t kAlwaysQuery = std::uint64_t{64} << 20;
  std::uint64_t& credit = MemoryCredit();
  if (bytes < kAlwaysQuery && bytes <= credit) {
    credit -= bytes;
    return;
  }
  const std::optional<std::uint64_t> available = AvailableMemory();
  if (!available) {
    credit = std::numeric_limits<std::uint64_t>::max();  // the system tells nothing to query
    return;
  }
  if (bytes > *available) {
    credit = 0;  // memory is short: from now on every request queries
    throw std::bad_alloc();
  }
  // The other half is a margin for what the program takes unchecked, and for other processes.
  credit = (*available - bytes) / 2;
}

void ForgetMemoryQuery() {
  MemoryCredit() = kStartingAllowance;
}
