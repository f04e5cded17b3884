#include "engine/posix/Batch.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Testing.h"
#include "engine/common/BackwardReading.h"
#include "engine/posix/BatchFile.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/SpareBuffers.h"
#include "platform/posix/FileDescriptor.h"

namespace {

using State = BatchFile::State;

// Whether the process may open one more descriptor.
bool DescriptorFree() {
  const FileDescriptor probe(::fcntl(0, F_DUPFD_CLOEXEC, 0));
  return probe.Valid() || errno != EMFILE;
}

class Batch {
 public:
  // The files that the batch holds at once, in depths: from the first not yet reported, or the
  // first still seated, to the last opened.
  static constexpr std::size_t kAhead = 2;

  Batch(IoRing& ring, FromEndConsumer& consumer, std::span<const FileToRead> files,
        std::size_t budget, std::size_t depth)
      : ring_(ring),
        consumer_(consumer),
        budget_(budget),
        depth_(depth),
        files_(files),
        slots_(std::bit_ceil(std::min(files.size(), kAhead * depth))) {}

  void Read() {
    while (ring_.Usable() && (ended_ < files_.size() || seated_ > 0)) Step();
    if (!ring_.Usable()) FallBack();
    EndReady(true);
    for (; ended_ < files_.size(); ++ended_) ReadWithPlainCalls(ended_, files_[ended_], consumer_);
  }

 private:
  // Queues each file's next call, takes the results that come, and reports the files done. Once
  // nothing runs, every descriptor of the batch is closed: plain calls may read a file left to
  // them then.
  void Step() {
    QueueCalls();
    if (ring_.InFlight() > 0)
      ring_.Step([&](std::uint64_t tag, int result) { TakeResult(File(tag), result); });
    if (ring_.Usable()) EndReady(ring_.InFlight() == 0 && seated_ == 0);
  }

  // The next call of each seated file, then the opening of files after them while there is room:
  // seats, memory, and a bound on the files done but not yet reported, which a file left to
  // plain calls reaches: once the seats are empty, plain calls read it, and the files after it go
  // on.
  void QueueCalls() {
    held_.reset();
    shortOfMemory_ = false;
    for (std::size_t index = firstSeated_; index < admitted_ && ring_.Usable(); ++index)
      QueueCallOf(File(index));
    while (firstSeated_ < admitted_ && !File(firstSeated_).Seated()) ++firstSeated_;
    // A slot is used again once its file is reported and gave up its seat.
    while (ring_.Usable() && admitted_ < files_.size() && seated_ < depth_ && !shortOfMemory_ &&
           admitted_ - std::min(firstSeated_, ended_) < slots_.size()) {
      BatchFile& file =
          slots_[admitted_ & (slots_.size() - 1)].emplace(files_[admitted_], admitted_);
      ++admitted_;
      // A listing gave the status of its regular files; the fstat after the opening stays.
      Move(file, file.file.listedRegular ? State::kOpening : file.TakeStatus());
      QueueCallOf(file);
    }
  }

  void QueueCallOf(BatchFile& file) {
    if (file.inRing) return;
    switch (file.Now()) {
      case State::kOpening: {
        const NameAt at(file.file);
        const int flags = kInputFlags | NoFollow(file.file.listedRegular);
        file.inRing = ring_.QueueOpen(file.index, at.folder, at.name, flags);
        return;
      }
      case State::kReading:
        return QueueRead(file);
      case State::kClosing:
        file.inRing = ring_.QueueClose(file.index, file.descriptor.Get());
        return;
      default:
        return;
    }
  }

  // The rest of a chunk that came short, or the next chunk where memory allows it.
  void QueueRead(BatchFile& file) {
    if (file.chunk.into.empty() && !TakeNextChunk(file)) return;
    file.inRing =
        ring_.QueueRead(file.index, file.descriptor.Get(), file.chunk.into.subspan(file.filled),
                        file.chunk.offset + file.filled);
  }

  bool TakeNextChunk(BatchFile& file) {
    const std::size_t next = file.reading->NextSize();
    const std::size_t index = file.index;
    // The buffer's growth, and what the consumer may keep of the bytes read, such as a long name.
    const std::size_t growth = next - std::min(next, file.reading->Held()) +
                               consumer_.Held(index, next) - consumer_.Held(index, 0);
    if (!held_) held_ = Held();
    if (ring_.InFlight() > 0 && *held_ + growth > budget_) {
      shortOfMemory_ = true;  // until the files before it give memory back
      return false;
    }
    if (std::optional<FileError> error =
            FailureOf(file.file.path, [&] { file.chunk = file.reading->Next(); })) {
      Move(file, file.Fail(std::move(*error)));
      return false;
    }
    *held_ += growth;
    file.filled = 0;
    return true;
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

  // The fstat calls after an opening and after a reading are plain calls: the ring would hand
  // each to a worker thread of the kernel, which costs more than the call. A descriptor closed is
  // let go as its result comes, so that a ring that fails midway leaves only those that it did
  // not close.
  void TakeResult(BatchFile& file, int result) {
    file.inRing = false;
    switch (file.Now()) {
      case State::kOpening:
        return Move(file, file.TakeOpened(result, spares_));
      case State::kReading:
        return TakeRead(file, result);
      case State::kClosing:  // a read-only close has nothing to report
        file.descriptor.Release();
        return Move(file, file.End());
      default:
        return;
    }
  }

  void TakeRead(BatchFile& file, int result) {
    // Older kernels give nothing for a file opened without blocking: plain calls wait for it.
    if (result == -EAGAIN) return Move(file, State::kPlain);
    if (result < 0) return Move(file, file.Fail(-result));
    file.filled += static_cast<std::size_t>(result);
    // A read that came short goes back into the ring for the rest; one that gave nothing met the
    // end of the file, which changed.
    if (result > 0 && file.filled < file.chunk.into.size()) return;
    RunAfterReadHook();
    BackwardReading::Outcome outcome{};
    if (std::optional<FileError> error = FailureOf(file.file.path, [&] { outcome = Scan(file); }))
      return Move(file, file.Fail(std::move(*error)));
    file.chunk = {};
    if (outcome == BackwardReading::Outcome::kMore) return;
    spares_.Keep(file.reading->Release());
    if (outcome == BackwardReading::Outcome::kChanged) return Move(file, State::kPlain);
    const State next = file.TakeClosingStatus(spares_);
    if (next == State::kReading) consumer_.Restart(file.index);
    Move(file, next);
  }

  // Hands the chunk read to the consumer; a file that changed recently has its bytes digested.
  BackwardReading::Outcome Scan(BatchFile& file) {
    const ScanChunk scan = [&](std::span<const char> bytes, bool atStart,
                               const ReadFollowing& readFollowing) {
      return consumer_.ScanChunk(file.index, bytes, atStart, readFollowing);
    };
    return file.reading->Got(file.filled, file.unsettled ? Digesting(scan, file.digest) : scan,
                             [&](std::uint64_t offset, std::span<char> into) {
                               return ReadAllAt(file.descriptor.Get(), offset, into,
                                                file.file.path);
                             });
  }

  // Every move of a file, which keeps the count of the seated files.
  void Move(BatchFile& file, State next) {
    const bool seated = file.Seated();
    file.MoveTo(next);
    seated_ = seated_ + (file.Seated() ? 1 : 0) - (seated ? 1 : 0);
  }

  // Where the ring failed, or let its descriptor go: it is closed before the buffers that a call
  // left running may write to, and plain calls read every file not yet reported.
  void FallBack() {
    ring_.Close();
    for (std::size_t index = std::min(firstSeated_, ended_); index < admitted_; ++index) {
      BatchFile& file = File(index);
      file.inRing = false;
      file.descriptor.Reset();  // what a failing ring left open
      file.reading.reset();
      if (index >= ended_ || file.Seated())
        Move(file, index < ended_ ? State::kDone : State::kPlain);
    }
  }

  // Tells the consumer how the files that are done ended, in their order, up to the first that
  // is not; once the batch holds no descriptor, plain calls read those left to them.
  void EndReady(bool over) {
    for (; ended_ < admitted_; ++ended_) {
      BatchFile& file = File(ended_);
      const State end = file.End();
      if (end != State::kDone && (end != State::kPlain || !over)) return;
      file.reading.reset();
      if (end == State::kDone) {
        consumer_.Ended(ended_, file.error ? &*file.error : nullptr);
        continue;
      }
      // Plain calls need a descriptor of their own: where the ring holds the last one, it goes.
      if (ring_.Usable() && !DescriptorFree()) ring_.Close();
      consumer_.Restart(ended_);
      ReadWithPlainCalls(ended_, file.file, consumer_);
    }
  }

  // A mask rather than a division: it is asked many times for each file.
  BatchFile& File(std::size_t index) { return *slots_[index & (slots_.size() - 1)]; }

  IoRing& ring_;
  FromEndConsumer& consumer_;
  SpareBuffers spares_;
  std::size_t budget_;
  std::size_t depth_;
  std::span<const FileToRead> files_;
  // The files from the first not reported, or the first still seated, to the last opened.
  std::vector<std::optional<BatchFile>> slots_;
  // The bytes of the reads' buffers and what the consumer keeps, once a read of this pass asks.
  std::optional<std::size_t> held_;
  bool shortOfMemory_ = false;   // a file waits for memory: no more files are opened
  std::size_t ended_ = 0;        // the files whose end the consumer knows
  std::size_t admitted_ = 0;     // the files whose reading began
  std::size_t firstSeated_ = 0;  // no file before it is read at once
  std::size_t seated_ = 0;       // the files read at once
};

}  // namespace

void ReadThroughRing(IoRing& ring, FromEndConsumer& consumer, std::span<const FileToRead> files,
                     std::size_t budget, std::size_t depth) {
  Batch(ring, consumer, files, budget, depth).Read();
}
