// An io_uring of the program's own: calls queued, handed to the kernel together, their results.
#pragma once

#include <liburing.h>

#include <cstdint>
#include <functional>
#include <memory>

class IoRing {
 public:
  using OnResult = std::function<void(std::uint64_t tag, int result)>;

  // A ring for up to entries calls at a time. Nothing where the kernel has no io_uring (ENOSYS,
  // an old kernel), refuses it (EPERM under a seccomp filter or by the system's setting), or lacks
  // a call that reading files needs.
  static std::unique_ptr<IoRing> Open(unsigned entries);
  unsigned Entries() const { return entries_; }
  ~IoRing();
  IoRing(const IoRing&) = delete;
  IoRing& operator=(const IoRing&) = delete;

  // The entry for one more call, whose result comes back with the tag. No more than the ring's
  // entries may be in flight at once. Raises std::system_error when none is free.
  io_uring_sqe* Queue(std::uint64_t tag);
  // Hands the queued calls to the kernel, waits until a call in flight has its result, and gives
  // every result that came, a count or -errno, to onResult: the caller queues more while the
  // others run. Raises std::system_error when the kernel refuses the calls; the ring is of no
  // further use then. Before that, every call that the kernel accepted has given its result, so
  // that nothing it opens stays open unseen.
  void Step(const OnResult& onResult);
  // The calls queued or running whose result has not been given.
  unsigned InFlight() const { return unsubmitted_ + pending_; }

 private:
  IoRing() = default;

  // Gives the results of the calls that the kernel accepted before a failure, and raises it.
  [[noreturn]] void Fail(int error, const OnResult& onResult);

  io_uring ring_{};
  bool set_ = false;  // the kernel set the ring up
  unsigned entries_ = 0;
  unsigned unsubmitted_ = 0;  // queued, not yet handed to the kernel
  unsigned pending_ = 0;      // handed to the kernel, the result not yet given
};
