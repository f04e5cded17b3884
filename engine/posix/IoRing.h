// An io_uring of the program's own: calls queued, handed to the kernel together, their results.
#pragma once

#include <liburing.h>

#include <cstdint>
#include <functional>
#include <memory>

class IoRing {
 public:
  // A ring for up to entries calls at a time. Nothing where the kernel has no io_uring (ENOSYS,
  // an old kernel), refuses it (EPERM under a seccomp filter or by the system's setting), or lacks
  // a call that reading files needs.
  static std::unique_ptr<IoRing> Open(unsigned entries);
  ~IoRing();
  IoRing(const IoRing&) = delete;
  IoRing& operator=(const IoRing&) = delete;

  // The entry for one more call, whose result comes back with the tag. No more than the ring's
  // entries may wait between two calls of Run. Raises std::system_error when none is free.
  io_uring_sqe* Queue(std::uint64_t tag);
  // Hands the queued calls to the kernel and gives each result, a count or -errno, to onResult as
  // it comes, until every queued call has its result. Raises std::system_error when the kernel
  // refuses the calls; the ring is of no further use then. Before that, every call that the kernel
  // accepted has given its result, so that nothing it opens stays open unseen.
  void Run(const std::function<void(std::uint64_t tag, int result)>& onResult);

 private:
  IoRing() = default;

  io_uring ring_{};
  // Waits for the results of calls that the kernel accepted before a failure.
  void Reap(unsigned count, const std::function<void(std::uint64_t tag, int result)>& onResult);

  bool set_ = false;  // the kernel set the ring up
  unsigned queued_ = 0;
};
