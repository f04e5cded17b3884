// An io_uring of the program's own: calls queued, handed to the kernel together, their results.
#pragma once

#include <liburing.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

class IoRing {
 public:
  using OnResult = std::function<void(std::uint64_t tag, int result)>;

  // A ring for up to entries calls at a time. Nothing where the kernel has no io_uring (ENOSYS,
  // an old kernel), refuses it (EPERM under a seccomp filter or by the system's setting), or lacks
  // a call that reading files needs.
  static std::unique_ptr<IoRing> Open(unsigned entries);
  unsigned Entries() const { return entries_; }
  ~IoRing() { Close(); }
  IoRing(const IoRing&) = delete;
  IoRing& operator=(const IoRing&) = delete;

  // Whether calls may be queued: the ring is open and no call of it failed. A failure is the
  // ring's state, not an exception, so that its user falls back at one spot.
  bool Usable() const { return set_ && !failed_; }

  // Each queues one call, whose result comes back with the tag: an opening, a read at the offset
  // into the span, a closing. No more than the ring's entries may be in flight at once. Returns
  // false, and the ring fails, where no entry is free.
  bool QueueOpen(std::uint64_t tag, int folder, const char* name, int flags);
  bool QueueRead(std::uint64_t tag, int descriptor, std::span<char> into, std::uint64_t offset);
  bool QueueClose(std::uint64_t tag, int descriptor);
  // Hands the queued calls to the kernel, waits until a call in flight has its result, and gives
  // every result that came, a count or -errno, to onResult: the caller queues more while the
  // others run. Returns false, and the ring fails, where the kernel refuses the calls; before
  // that, every call that the kernel accepted has given its result, so that nothing it opens
  // stays open unseen.
  bool Step(const OnResult& onResult);
  // The calls queued or running whose result has not been given.
  unsigned InFlight() const { return unsubmitted_ + pending_; }
  // Lets the kernel's ring go, and its descriptor with it, before the buffers that a call left
  // running may still write to.
  void Close();

  // What the tests' seams (engine/posix/Testing.h) make of a ring: each ring takes them as it is
  // set up, rather than asking on every call.
  struct Seams {
    bool refuseCalls = false;
    unsigned runsBeforeRefusal = 0;
    bool refusalAfterSubmission = false;
    std::size_t readCap = 0;  // the most bytes of one read, or 0
  };

 private:
  IoRing() = default;

  io_uring_sqe* Entry(std::uint64_t tag);
  // Whether the seams refuse this run, having the kernel take the calls first where they say so.
  bool RefusesRun();
  // Gives the results of the calls that the kernel accepted before a failure.
  void Fail(const OnResult& onResult);

  io_uring ring_{};
  bool set_ = false;  // the kernel set the ring up
  bool failed_ = false;
  unsigned entries_ = 0;
  Seams seams_;
  unsigned unsubmitted_ = 0;  // queued, not yet handed to the kernel
  unsigned pending_ = 0;      // handed to the kernel, the result not yet given
};
