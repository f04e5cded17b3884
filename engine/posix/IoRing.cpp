#include "engine/posix/IoRing.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/posix/Testing.h"

namespace {

int refusal = 0;
int callRefusal = 0;
unsigned runsBeforeCallRefusal = 0;
bool refusalAfterSubmission = false;

// The seam's refusal of this run, or 0.
int RefusalOfRun() {
  if (callRefusal == 0) return 0;
  if (runsBeforeCallRefusal == 0) return callRefusal;
  --runsBeforeCallRefusal;
  return 0;
}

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
  refusal = error;
}

void SetIoRingCallRefusal(int error, unsigned runs, bool afterSubmission) {
  callRefusal = error;
  runsBeforeCallRefusal = runs;
  refusalAfterSubmission = afterSubmission;
}

std::unique_ptr<IoRing> IoRing::Open(unsigned entries) {
  if (refusal != 0) return nullptr;
  std::unique_ptr<IoRing> ring(new IoRing);
  if (io_uring_queue_init(entries, &ring->ring_, 0) != 0) return nullptr;
  ring->set_ = true;
  ring->entries_ = entries;
  if (!HasFileCalls(ring->ring_)) return nullptr;
  return ring;
}

IoRing::~IoRing() {
  if (set_) io_uring_queue_exit(&ring_);
}

io_uring_sqe* IoRing::Queue(std::uint64_t tag) {
  io_uring_sqe* entry = io_uring_get_sqe(&ring_);
  if (entry == nullptr) throw std::system_error(EBUSY, std::generic_category(), "io_uring");
  io_uring_sqe_set_data64(entry, tag);
  ++unsubmitted_;
  return entry;
}

void IoRing::Step(const OnResult& onResult) {
  if (const int error = RefusalOfRun()) {
    if (refusalAfterSubmission) pending_ += std::max(io_uring_submit(&ring_), 0);
    Fail(error, onResult);
  }
  for (bool seen = false;;) {
    io_uring_cqe* done = nullptr;
    if (io_uring_peek_cqe(&ring_, &done) != 0) {
      if (seen && unsubmitted_ == 0) return;
      // Submits whatever the kernel has not accepted yet, and waits for a result if none came.
      const int handed = io_uring_submit_and_wait(&ring_, seen ? 0 : 1);
      // A signal only cuts the wait short.
      if (handed < 0 && handed != -EINTR) Fail(-handed, onResult);
      const auto accepted = static_cast<unsigned>(std::max(handed, 0));
      unsubmitted_ -= std::min(accepted, unsubmitted_);
      pending_ += accepted;
      continue;
    }
    const std::uint64_t tag = io_uring_cqe_get_data64(done);
    const int result = done->res;
    io_uring_cqe_seen(&ring_, done);
    --pending_;
    seen = true;
    onResult(tag, result);
  }
}

void IoRing::Fail(int error, const OnResult& onResult) {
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
  throw std::system_error(error, std::generic_category(), "io_uring");
}
