// The floor for reading the ends of many small files: io_uring straight from C, in batches, with
// the steps that quenlarch-names takes for each file (open, status of the descriptor, the last
// 4 KiB, close) and nothing else.
#pragma once

#include <fcntl.h>
#include <liburing.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace uring_floor {

constexpr unsigned kBatch = 256;
constexpr unsigned kTail = 4096;

struct Slot {
  int fd = -1;
  struct statx status {};
  char tail[kTail];
};

// Submits what is queued and takes every completion; a failed step aborts the benchmark. The
// result of each goes to the slot its user data names, when wanted.
inline void Complete(io_uring& ring, unsigned count, std::vector<Slot>* openedInto) {
  io_uring_submit_and_wait(&ring, count);
  for (unsigned done = 0; done < count; ++done) {
    io_uring_cqe* cqe = nullptr;
    if (io_uring_wait_cqe(&ring, &cqe) != 0 || cqe->res < 0) std::abort();
    if (openedInto) (*openedInto)[io_uring_cqe_get_data64(cqe)].fd = cqe->res;
    io_uring_cqe_seen(&ring, cqe);
  }
}

inline void ReadBatch(io_uring& ring, const std::vector<std::filesystem::path>& files,
                      std::size_t first, unsigned count, std::vector<Slot>& slots) {
  for (unsigned i = 0; i < count; ++i) {
    io_uring_sqe* sqe = io_uring_get_sqe(&ring);
    io_uring_prep_openat(sqe, AT_FDCWD, files[first + i].c_str(), O_RDONLY | O_CLOEXEC, 0);
    io_uring_sqe_set_data64(sqe, i);
  }
  Complete(ring, count, &slots);
  for (unsigned i = 0; i < count; ++i)
    io_uring_prep_statx(io_uring_get_sqe(&ring), slots[i].fd, "", AT_EMPTY_PATH,
                        STATX_TYPE | STATX_SIZE, &slots[i].status);
  Complete(ring, count, nullptr);
  for (unsigned i = 0; i < count; ++i) {
    const __u64 size = slots[i].status.stx_size;
    const __u64 offset = size > kTail ? size - kTail : 0;
    io_uring_prep_read(io_uring_get_sqe(&ring), slots[i].fd, slots[i].tail, kTail, offset);
  }
  Complete(ring, count, nullptr);
  for (unsigned i = 0; i < count; ++i) io_uring_prep_close(io_uring_get_sqe(&ring), slots[i].fd);
  Complete(ring, count, nullptr);
}

// Returns the CPU time it took, the ring's setup included.
inline double ReadTails(const std::vector<std::filesystem::path>& files) {
  const double start = ProcessCpuMs();
  io_uring ring{};
  if (io_uring_queue_init(kBatch, &ring, 0) != 0) std::abort();
  std::vector<Slot> slots(kBatch);
  for (std::size_t first = 0; first < files.size(); first += kBatch) {
    const auto count = static_cast<unsigned>(std::min<std::size_t>(kBatch, files.size() - first));
    ReadBatch(ring, files, first, count, slots);
  }
  io_uring_queue_exit(&ring);
  return ProcessCpuMs() - start;
}

}  // namespace uring_floor
