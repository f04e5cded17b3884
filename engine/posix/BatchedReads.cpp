#include "engine/posix/BatchedReads.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/FileError.h"
#include "engine/Testing.h"
#include "engine/common/BackwardReading.h"
#include "engine/posix/BatchFile.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/IoRing.h"
#include "engine/posix/SpareBuffers.h"
#include "platform/posix/FileDescriptor.h"

namespace {

// Whether the process may open one more descriptor.
bool DescriptorFree() {
  const FileDescriptor probe(::fcntl(0, F_DUPFD_CLOEXEC, 0));
  return probe.Valid() || errno != EMFILE;
}

// Files read at once: the ring holds a call of each, and as each call ends the file's next one
// goes, or a file after it takes its place, so that the device is never left waiting for the
// slowest file, nor for a folder's files to be listed and opened. Measured over many small files,
// 96, 128 and 256 at once were hardly faster than 64 from a cold cache, and cost more CPU from a
// warm one, as more buffers are in use.
constexpr std::size_t kBatch = 64;
// Fewer files than this are read with plain calls, which cost less than setting a ring up.
constexpr std::size_t kFewFiles = 8;

class Batch {
 public:
  // The files that the batch holds at once, in depths: from the first not yet reported, or the
  // first still open, to the last opened.
  static constexpr std::size_t kAhead = 2;

  // budget: what the reads of the batch, and what its consumer keeps of them until it is handed
  // on, may hold at once; a file that needs more waits, or goes alone. depth: the files read at
  // once, no more than the ring's entries.
  Batch(std::unique_ptr<IoRing>& ring, FromEndConsumer& consumer, std::span<const FileToRead> files,
        std::size_t budget, std::size_t depth)
      : ring_(ring),
        consumer_(consumer),
        budget_(budget),
        depth_(depth),
        files_(files),
        slots_(std::bit_ceil(std::min(files.size(), kAhead * depth))) {}

  // Reads the files, and reports each file's end to the consumer as soon as it and every file
  // before it are done; the ring closes the last ones before the batch ends. Where the ring fails,
  // it goes, and plain calls finish what it left.
  void Read() {
    try {
      while (ring_ && (ended_ < files_.size() || seated_ > 0)) Step();
    } catch (const std::system_error&) {
      ring_.reset();  // before the buffers that it may still write to
    }
    for (std::size_t index = std::min(firstSeated_, ended_); index < admitted_; ++index) {
      BatchFile& file = File(index);
      if (!ring_ && (!file.done || file.reading)) file.LeaveToPlainCalls();
      file.descriptor.Reset();  // what a failing ring left open
      file.reading.reset();
    }
    EndReady(true);
    for (; ended_ < files_.size(); ++ended_) ReadWithPlainCalls(ended_, files_[ended_], consumer_);
  }

 private:
  // Queues each file's next call, takes the results that come, and reports the files done. Once
  // nothing runs, every descriptor of the batch is closed: plain calls may read a file left to
  // them then.
  void Step() {
    QueueCalls();
    if (ring_->InFlight() > 0)
      ring_->Step([&](std::uint64_t tag, int result) { TakeResult(File(tag), result); });
    EndReady(ring_->InFlight() == 0 && seated_ == 0);
  }

  // The next call of each file read at once, then the opening of files after them while there is
  // room: seats, memory, and a bound on the files done but not yet reported, which a file left to
  // plain calls reaches: once the seats are empty, plain calls read it, and the files after it go
  // on.
  void QueueCalls() {
    held_.reset();
    waiting_ = false;
    for (std::size_t index = firstSeated_; index < admitted_; ++index) QueueCallOf(File(index));
    while (firstSeated_ < admitted_ && !File(firstSeated_).seated) ++firstSeated_;
    // A slot is used again once its file is reported and gave up its seat.
    while (admitted_ < files_.size() && seated_ < depth_ && !waiting_ &&
           admitted_ - std::min(firstSeated_, ended_) < slots_.size()) {
      BatchFile& file =
          slots_[admitted_ & (slots_.size() - 1)].emplace(files_[admitted_], admitted_);
      ++admitted_;
      Admit(file);
      QueueCallOf(file);
    }
  }

  // What the files not yet reported hold, and the spare buffers.
  std::size_t Held() {
    std::size_t held = spares_.Held();
    for (std::size_t index = ended_; index < admitted_; ++index) {
      const BatchFile& file = File(index);
      held += (file.reading ? file.reading->Held() : 0) + consumer_.Held(index, 0);
    }
    return held;
  }

  // A file not done reads on; one done is closed, and then gives up its seat.
  void QueueCallOf(BatchFile& file) {
    if (!file.seated || file.call != BatchFile::Call::kNone) return;
    if (!file.done) return QueueRead(file);
    if (file.descriptor.Valid()) {
      io_uring_prep_close(Sqe(file, BatchFile::Call::kClose), file.descriptor.Get());
      return;
    }
    file.seated = false;
    --seated_;
  }

  // Takes the file's status unless a listing gave it, and queues its opening.
  void Admit(BatchFile& file) {
    file.seated = true;
    ++seated_;
    if (!file.file.listedRegular) file.TakeStatus();
    if (file.done) return;
    const NameAt at(file.file);
    io_uring_prep_openat(Sqe(file, BatchFile::Call::kOpen), at.folder, at.name,
                         kInputFlags | NoFollow(file.file.listedRegular), 0);
  }

  // The opening is followed by the status again, as the path may name another file by then; a
  // read by the status of the file once its reading is over. The fstat calls are plain calls: the
  // ring would hand each to a worker thread of the kernel, which costs more than the call. A
  // descriptor closed is let go as its result comes, so that a ring that fails midway leaves
  // only those that it did not close.
  void TakeResult(BatchFile& file, int result) {
    switch (std::exchange(file.call, BatchFile::Call::kNone)) {
      case BatchFile::Call::kOpen:
        file.TakeOpened(result);
        if (file.descriptor.Valid() && !file.done && file.TakeOpenedStatus())
          file.reading.emplace(file.before.size, spares_.Take());
        break;
      case BatchFile::Call::kRead:
        TakeRead(file, result);
        if (file.checking) TakeClosingStatus(file);
        break;
      case BatchFile::Call::kClose:  // a read-only close has nothing to report
        file.descriptor.Release();
        break;
      case BatchFile::Call::kNone:
        break;
    }
  }

  void QueueRead(BatchFile& file) {
    const std::size_t next = file.reading->NextSize();
    const std::size_t index = file.index;
    // The buffer's growth, and what the consumer may keep of the bytes read, such as a long name.
    const std::size_t growth = next - std::min(next, file.reading->Held()) +
                               consumer_.Held(index, next) - consumer_.Held(index, 0);
    if (!held_) held_ = Held();
    if (ring_->InFlight() > 0 && *held_ + growth > budget_) {
      waiting_ = true;  // for memory, which the files before it give back
      return;
    }
    OwnFailures(file, [&] {
      file.chunk = file.reading->Next();
      *held_ += growth;
      io_uring_prep_read(Sqe(file, BatchFile::Call::kRead), file.descriptor.Get(),
                         file.chunk.into.data(), static_cast<unsigned>(file.chunk.into.size()),
                         file.chunk.offset);
    });
  }

  void TakeRead(BatchFile& file, int result) {
    if (result < 0 && result != -EAGAIN) return file.Fail(-result);
    OwnFailures(file, [&] {
      // Where the ring gives less than asked, or nothing, as older kernels do for a file opened
      // without blocking, plain reads wait for the rest as they would have.
      auto count = static_cast<std::size_t>(std::max(result, 0));
      const BackwardReading::Chunk& chunk = file.chunk;
      if (count < chunk.into.size())
        count += ReadAllAt(file.descriptor.Get(), chunk.offset + count, chunk.into.subspan(count),
                           file.file.path);
      RunAfterReadHook();
      const ScanChunk scan = [&](std::span<const char> bytes, bool atStart,
                                 const ReadFollowing& readFollowing) {
        return consumer_.ScanChunk(file.index, bytes, atStart, readFollowing);
      };
      const auto outcome =
          file.reading->Got(count, file.unsettled ? Digesting(scan, file.digest) : scan,
                            [&](std::uint64_t offset, std::span<char> into) {
                              return ReadAllAt(file.descriptor.Get(), offset, into, file.file.path);
                            });
      if (outcome == BackwardReading::Outcome::kMore) return;
      spares_.Keep(file.reading->Release());
      if (outcome == BackwardReading::Outcome::kChanged) return file.LeaveToPlainCalls();
      file.checking = true;
    });
  }

  // Once a file's reading is over, its status again: if it changed, plain calls read it anew. A
  // file that changed recently is read a second time, and where the bytes differ, it changed.
  void TakeClosingStatus(BatchFile& file) {
    file.checking = false;
    struct stat status {};
    if (::fstat(file.descriptor.Get(), &status) != 0) return file.Fail(errno);
    const Steadiness steadiness = SteadinessOf(file.before, StampOf(status));
    if (steadiness == Steadiness::kChanged) return file.LeaveToPlainCalls();
    if (steadiness == Steadiness::kUnsettled && !file.secondReading) {
      file.secondReading = true;
      file.firstDigest = std::exchange(file.digest, ByteDigest());
      consumer_.Restart(file.index);
      file.reading.emplace(file.before.size, spares_.Take());
      return;
    }
    if (file.secondReading && file.digest != file.firstDigest) return file.LeaveToPlainCalls();
    file.done = true;
  }

  // An error of the file, running out of memory included, ends that file's reading only.
  template <typename Body>
  void OwnFailures(BatchFile& file, const Body& body) {
    if (std::optional<FileError> error = FailureOf(file.file.path, body))
      file.Fail(std::move(*error));
  }

  // A mask rather than a division: it is asked many times for each file.
  BatchFile& File(std::size_t index) { return *slots_[index & (slots_.size() - 1)]; }

  // Tells the consumer how the files that are done ended, in their order, up to the first that
  // is not; once the batch holds no descriptor, plain calls read those left to them.
  void EndReady(bool over) {
    for (; ended_ < admitted_; ++ended_) {
      BatchFile& file = File(ended_);
      const std::size_t index = ended_;
      if (file.plain) {
        if (!over) return;
        // Plain calls need a descriptor of their own: where the ring holds the last one, it goes.
        if (ring_ && !DescriptorFree()) ring_.reset();
        consumer_.Restart(index);
        ReadWithPlainCalls(index, file.file, consumer_);
        continue;
      }
      if (!file.done) return;
      file.reading.reset();
      consumer_.Ended(index, file.error ? &*file.error : nullptr);
    }
  }

  io_uring_sqe* Sqe(BatchFile& file, BatchFile::Call call) {
    io_uring_sqe* entry = ring_->Queue(file.index);
    file.call = call;
    return entry;
  }

  std::unique_ptr<IoRing>& ring_;
  FromEndConsumer& consumer_;
  SpareBuffers spares_;
  std::size_t budget_;
  std::size_t depth_;
  std::span<const FileToRead> files_;
  // The files from the first not reported, or the first still seated, to the last opened.
  std::vector<std::optional<BatchFile>> slots_;
  // The bytes of the reads' buffers and what the consumer keeps, once a read of this pass asks.
  std::optional<std::size_t> held_;
  bool waiting_ = false;         // a file waits for memory: no more files are opened
  std::size_t ended_ = 0;        // the files whose end the consumer knows
  std::size_t admitted_ = 0;     // the files whose reading began
  std::size_t firstSeated_ = 0;  // no file before it is read at once
  std::size_t seated_ = 0;       // the files read at once
};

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

bool ReadFilesBatched(std::span<const FileToRead> files, std::size_t memoryBudget,
                      FromEndConsumer& consumer, std::unique_ptr<IoRing>& ring) {
  if (files.size() < kFewFiles) return false;
  const std::size_t batch = BatchSize();
  if (ring && ring->Entries() != batch) ring.reset();
  if (batch == 0) return false;
  if (!ring) ring = IoRing::Open(static_cast<unsigned>(batch));
  if (!ring) return false;
  Batch(ring, consumer, files, memoryBudget, batch).Read();
  // A ring kept holds a descriptor that a walk may need where they are few.
  if (BatchSize() < kBatch) ring.reset();
  return true;
}
