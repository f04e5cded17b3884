#include "engine/posix/BatchedReads.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

#include "engine/posix/Batch.h"
#include "platform/posix/FileDescriptor.h"

namespace {

// Files read at once: the ring holds a call of each. Measured over many small files, 96, 128 and
// 256 at once were hardly faster than 64 from a cold cache, and cost more CPU from a warm one, as
// more buffers are in use.
constexpr std::size_t kBatch = 64;
// Fewer files than this are read with plain calls, which cost less than setting a ring up.
constexpr std::size_t kFewFiles = 8;

// As many files as can be held open beside those open already, with room to spare; 0 where the
// ring, a file and plain calls would not all have a descriptor.
std::size_t BatchSize() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kBatch;
  const FileDescriptor lowestFree(::fcntl(0, F_DUPFD_CLOEXEC, 0));
  const auto open = static_cast<rlim_t>(std::max(lowestFree.Get(), 0));
  const rlim_t free = limit.rlim_cur > open ? limit.rlim_cur - open : 0;
  if (free < 3) return 0;
  return std::clamp<std::size_t>(free / 2, 1, kBatch);
}

}  // namespace

bool BatchedReadings::Read(std::span<const FileToRead> files, std::size_t memoryBudget,
                           FromEndConsumer& consumer) {
  if (files.size() < kFewFiles) return false;
  const std::size_t batch = BatchSize();
  if (ring_ && ring_->Entries() != batch) ring_.reset();
  if (batch == 0) return false;
  if (!ring_) ring_ = IoRing::Open(static_cast<unsigned>(batch));
  if (!ring_) return false;
  ReadThroughRing(*ring_, consumer, files, memoryBudget, batch);
  // A ring that failed or let its descriptor go is of no further use; one kept holds a descriptor
  // that a walk may need where they are few.
  if (!ring_->Usable() || BatchSize() < kBatch) ring_.reset();
  return true;
}
