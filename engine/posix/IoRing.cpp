/*
 * Runs calls through io_uring and tracks each by two counts: unsubmitted_ from its queueing until
 * the kernel accepts it, then pending_ until its result is taken. Callers queue first, then call
 * Step, which hands the calls on and passes each result back with its tag. A failure is permanent:
 * nothing more can be queued, and Step gives the results still owed before it returns false.
 */
#include "engine/posix/IoRing.h"

#include <algorithm>
#include <cerrno>

#include "engine/posix/Testing.h"

namespace {

bool refusal = false;
IoRing::Seams seams;

// The calls that reading files needs, which kernels before 5.6 lack.
bool HasFileCalls(io_uring& ring) {
  const std::unique_ptr<io_uring_probe, void (*)(io_uring_probe*)> probe(
      io_uring_get_probe_ring(&ring), io_uring_free_probe);
  if (!probe) return false;
  for (const int call : {IORING_OP_OPENAT, IORING_OP_READ, IORING_OP_CLOSE}) {
    if (!io_uring_opcode_supported(probe.get(), call)) return false;
  }
  return true;
}

}  // namespace

void SetIoRingRefusal(int error) {
  refusal = error != 0;
}

void SetIoRingCallRefusal(int error, unsigned runs, bool afterSubmission) {
  seams.refuseCalls = error != 0;
  seams.runsBeforeRefusal = runs;
  seams.refusalAfterSubmission = afterSubmission;
}

void SetIoRingReadCap(std::size_t bytes) {
  seams.readCap = bytes;
}

std::unique_ptr<IoRing> IoRing::Open(unsigned entries) {
  if (refusal) return nullptr;
  std::unique_ptr<IoRing> ring(new IoRing);
  if (io_uring_queue_init(entries, &ring->ring_, 0) != 0) return nullptr;
  // Set before the probe, so that returning early there still tears the kernel's ring down through
  // the destructor.
  ring->set_ = true;
  ring->entries_ = entries;
  ring->seams_ = seams;
  if (!HasFileCalls(ring->ring_)) return nullptr;
  return ring;
}

void IoRing::Close() {
  if (set_) io_uring_queue_exit(&ring_);
  set_ = false;
  unsubmitted_ = pending_ = 0;
}

bool IoRing::QueueOpen(std::uint64_t tag, int folder, const char* name, int flags) {
  io_uring_sqe* entry = Entry(tag);
  if (entry != nullptr) io_uring_prep_openat(entry, folder, name, flags, 0);
  return entry != nullptr;
}

bool IoRing::QueueRead(std::uint64_t tag, int descriptor, std::span<char> into,
                       std::uint64_t offset) {
  io_uring_sqe* entry = Entry(tag);
  if (entry == nullptr) return false;
  const std::size_t cap = seams_.readCap;
  // A cap makes reads come short: with a cap of 10, a span of 4096 asks for 10 bytes.
  const std::size_t size = cap == 0 ? into.size() : std::min(into.size(), cap);
  io_uring_prep_read(entry, descriptor, into.data(), static_cast<unsigned>(size), offset);
  return true;
}

bool IoRing::QueueClose(std::uint64_t tag, int descriptor) {
  io_uring_sqe* entry = Entry(tag);
  if (entry != nullptr) io_uring_prep_close(entry, descriptor);
  return entry != nullptr;
}

io_uring_sqe* IoRing::Entry(std::uint64_t tag) {
  io_uring_sqe* entry = Usable() ? io_uring_get_sqe(&ring_) : nullptr;
  if (entry == nullptr) {
    failed_ = true;
    return nullptr;
  }
  io_uring_sqe_set_data64(entry, tag);
  ++unsubmitted_;
  return entry;
}

bool IoRing::RefusesRun() {
  if (!seams_.refuseCalls) return false;
  if (seams_.runsBeforeRefusal > 0) {
    --seams_.runsBeforeRefusal;
    return false;
  }
  // A failed submit gives a negative code, which must not be added to the unsigned count.
  if (seams_.refusalAfterSubmission) pending_ += std::max(io_uring_submit(&ring_), 0);
  return true;
}

bool IoRing::Step(const OnResult& onResult) {
  // A ring that failed as a call was queued gives the results of what it had handed on.
  if (failed_ || RefusesRun()) {
    Fail(onResult);
    return false;
  }
  for (bool seen = false;;) {
    io_uring_cqe* done = nullptr;
    if (io_uring_peek_cqe(&ring_, &done) != 0) {
      // Ends once a result was given and nothing waits to be handed on. With three calls queued
      // and none done, the first pass submits three and waits; if one result comes, pending_ goes
      // from 3 to 2 and the next empty peek returns.
      if (seen && unsubmitted_ == 0) return true;
      // Submits whatever the kernel has not accepted yet, and waits for a result if none came.
      const int handed = io_uring_submit_and_wait(&ring_, seen ? 0 : 1);
      // A signal only cuts the wait short.
      if (handed < 0 && handed != -EINTR) {
        Fail(onResult);
        return false;
      }
      const auto accepted = static_cast<unsigned>(std::max(handed, 0));
      unsubmitted_ -= std::min(accepted, unsubmitted_);
      pending_ += accepted;
      continue;
    }
    const std::uint64_t tag = io_uring_cqe_get_data64(done);
    const int result = done->res;
    // The tag and result are copied out first, as the kernel may reuse the slot from here on.
    // Calls that onResult queues are submitted by this same loop, without waiting for them.
    io_uring_cqe_seen(&ring_, done);
    --pending_;
    seen = true;
    onResult(tag, result);
  }
}

void IoRing::Fail(const OnResult& onResult) {
  // Set before any result is given, so that an onResult that tries to queue more is refused. Only
  // pending_ is waited for: a call never submitted gives no result, and waiting for it could hang.
  failed_ = true;
  for (; pending_ > 0; --pending_) {
    io_uring_cqe* done = nullptr;
    int waited = 0;
    while ((waited = io_uring_wait_cqe(&ring_, &done)) == -EINTR) {
    }
    if (waited != 0) break;  // the ring's end cancels what is left
    const std::uint64_t tag = io_uring_cqe_get_data64(done);
    const int result = done->res;
    io_uring_cqe_seen(&ring_, done);
    onResult(tag, result);
  }
}
