#include "engine/posix/BatchedReads.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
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
#include "engine/posix/FileDescriptor.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/IoRing.h"

namespace {

// Where a file is opened from: its name in the folder that listed it, or its path.
struct NameAt {
  explicit NameAt(const FileToRead& file) : name(file.path.c_str()) {
    if (const std::optional<NameInFolder> in = NameInItsFolder(file)) {
      folder = in->folder;
      name = in->name;
    }
  }
  int folder = AT_FDCWD;
  const char* name;
};

// Whether the process may open one more descriptor.
bool DescriptorFree() {
  const FileDescriptor probe(::fcntl(0, F_DUPFD_CLOEXEC, 0));
  return probe.Valid() || errno != EMFILE;
}

// Files read at once: one step of each goes to the kernel in one call. Measured over many small
// files with the page cache dropped, 128 and 256 at once were no faster than 64, and hold more.
constexpr std::size_t kBatch = 64;
// Fewer files than this are read with plain calls, which cost less than setting a ring up.
constexpr std::size_t kFewFiles = 8;
// The first buffers of files whose reading is over, for the files after them: as a C program
// would, a batch of small files makes a buffer per file that it reads at once, not per file.
class SpareBuffers {
 public:
  void Keep(FileBuffer buffer) {
    if (buffer.Capacity() == 0 || buffer.Capacity() > BackwardReading::kFirstChunk) return;
    held_ += buffer.Capacity();
    buffers_.push_back(std::move(buffer));
  }
  FileBuffer Take() {
    if (buffers_.empty()) return {};
    FileBuffer buffer = std::move(buffers_.back());
    buffers_.pop_back();
    held_ -= buffer.Capacity();
    return buffer;
  }
  std::size_t Held() const { return held_; }

 private:
  std::vector<FileBuffer> buffers_;
  std::size_t held_ = 0;
};

class Batch {
 public:
  // budget: what the reads of the batch, and what its consumer keeps of them until it is handed
  // on, may hold at once; a file that needs more waits, or goes alone.
  Batch(std::unique_ptr<IoRing>& ring, SpareBuffers& spares, FromEndConsumer& consumer,
        std::span<const FileToRead> files, std::size_t first, std::size_t budget)
      : ring_(ring), spares_(spares), consumer_(consumer), first_(first), budget_(budget) {
    files_.reserve(files.size());
    for (const FileToRead& file : files) files_.emplace_back(file);
  }

  // Reads the files, and reports each file's end to the consumer as soon as it and every file
  // before it are done. Where the ring fails, it goes, and plain calls finish what it left.
  void Read() {
    try {
      Steps();
    } catch (const std::system_error&) {
      ring_.reset();  // before the buffers that it may still write to
      for (BatchFile& file : files_) {
        if (!file.done || file.reading) file.LeaveToPlainCalls();
      }
    }
    CloseAll();
    for (BatchFile& file : files_) file.reading.reset();
    EndReady(true);
  }

 private:
  // Steps through the files together: their status unless a listing gave it, the opening, their
  // status again, as the path may name another file by then, the reads from the end until each
  // has enough, and the status of each once its reading is over. The fstat calls are plain
  // calls, one run of them after each step: the ring would hand each to a worker thread of the
  // kernel, which costs more than the call.
  void Steps() {
    for (BatchFile& file : files_) {
      if (!file.file.listedRegular) TakeStatus(file);
    }
    Step(
        [&](BatchFile& file, std::uint64_t tag) {
          const NameAt at(file.file);
          io_uring_prep_openat(Sqe(tag), at.folder, at.name,
                               kInputFlags | NoFollow(file.file.listedRegular), 0);
        },
        [&](BatchFile& file, int result) { TakeOpened(file, result); });
    for (BatchFile& file : files_) {
      if (file.descriptor.Valid() && !file.done) TakeOpenedStatus(file);
    }
    while (Step([&](BatchFile& file, std::uint64_t tag) { QueueRead(file, tag); },
                [&](BatchFile& file, int result) { TakeRead(file, result); })) {
      for (BatchFile& file : files_) {
        if (file.checking) TakeClosingStatus(file);
      }
      EndReady(false);
    }
  }

  // Queues a call for each file still being read and passes on the results. Returns whether any
  // call went.
  template <typename Queue, typename Result>
  bool Step(const Queue& queue, const Result& onResult) {
    queued_ = 0;
    held_ = spares_.Held();
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
      const BatchFile& file = files_[slot];
      held_ += (file.reading ? file.reading->Held() : 0) + consumer_.Held(first_ + slot, 0);
    }
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
      if (!files_[slot].done) queue(files_[slot], slot);
    }
    if (queued_ == 0) return false;
    ring_->Run([&](std::uint64_t tag, int result) { onResult(files_[tag], result); });
    return true;
  }

  static void TakeStatus(BatchFile& file) {
    struct stat status {};
    const NameAt at(file.file);
    if (::fstatat(at.folder, at.name, &status, 0) != 0) {
      if (errno == ENAMETOOLONG) return file.LeaveToPlainCalls();  // they open it folder by folder
      return file.Fail(errno);
    }
    if (S_ISFIFO(status.st_mode)) return file.LeaveToPlainCalls();
    if (auto refusal = RefusalOf(file.file.path, status.st_mode, false))
      file.Fail(std::move(*refusal));
  }

  static void TakeOpened(BatchFile& file, int result) {
    // Out of descriptors: plain calls try again once the batch has closed its own.
    if (result == -EMFILE || result == -ENFILE || result == -ENAMETOOLONG)
      return file.LeaveToPlainCalls();
    if (result < 0) return file.Fail(-result);
    file.descriptor = FileDescriptor(result);
  }

  void TakeOpenedStatus(BatchFile& file) {
    struct stat status {};
    if (::fstat(file.descriptor.Get(), &status) != 0) return file.Fail(errno);
    if (S_ISFIFO(status.st_mode)) return file.LeaveToPlainCalls();
    if (auto refusal = RefusalOf(file.file.path, status.st_mode, false))
      return file.Fail(std::move(*refusal));
    // Pseudo-files report a size of 0 and are read whole, with plain calls.
    if (status.st_size == 0) return file.LeaveToPlainCalls();
    file.before = StampOf(status);
    file.unsettled = ChangedRecently(file.before);
    file.reading.emplace(file.before.size, spares_.Take());
  }

  void QueueRead(BatchFile& file, std::uint64_t tag) {
    const std::size_t next = file.reading->NextSize();
    const std::size_t index = first_ + Slot(file);
    // The buffer's growth, and what the consumer may keep of the bytes read, such as a long name.
    const std::size_t growth = next - std::min(next, file.reading->Held()) +
                               consumer_.Held(index, next) - consumer_.Held(index, 0);
    if (queued_ > 0 && held_ + growth > budget_) return;  // waits for memory, or for earlier files
    OwnFailures(file, [&] {
      file.chunk = file.reading->Next();
      held_ += growth;
      io_uring_prep_read(Sqe(tag), file.descriptor.Get(), file.chunk.into.data(),
                         static_cast<unsigned>(file.chunk.into.size()), file.chunk.offset);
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
        return consumer_.ScanChunk(first_ + Slot(file), bytes, atStart, readFollowing);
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
      consumer_.Restart(first_ + Slot(file));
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

  // Closes the files that the batch opened, all in one call where the ring still serves; a
  // read-only close has nothing to report. Each stays owned until the ring has closed it, so that
  // plain calls close what a failing ring left open.
  void CloseAll() {
    if (ring_) {
      try {
        for (BatchFile& file : files_) {
          if (file.descriptor.Valid()) io_uring_prep_close(Sqe(Slot(file)), file.descriptor.Get());
        }
        // Each closed one is let go as its result comes, so that a ring that fails midway leaves
        // only those that it did not close.
        ring_->Run([&](std::uint64_t tag, int) { files_[tag].descriptor.Release(); });
        return;
      } catch (const std::system_error&) {
        ring_.reset();
      }
    }
    for (BatchFile& file : files_) file.descriptor.Reset();
  }

  std::size_t Slot(const BatchFile& file) const { return &file - files_.data(); }

  // Tells the consumer how the files that are done ended, in their order, up to the first that
  // is not; once the batch is over, plain calls read those left to them.
  void EndReady(bool over) {
    for (; ended_ < files_.size(); ++ended_) {
      BatchFile& file = files_[ended_];
      const std::size_t index = first_ + ended_;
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

  io_uring_sqe* Sqe(std::uint64_t tag) {
    io_uring_sqe* entry = ring_->Queue(tag);
    ++queued_;
    return entry;
  }

  std::unique_ptr<IoRing>& ring_;
  SpareBuffers& spares_;
  FromEndConsumer& consumer_;
  std::size_t first_;
  std::size_t budget_;
  std::vector<BatchFile> files_;
  std::size_t queued_ = 0;  // calls of this step
  std::size_t held_ = 0;    // the bytes of the reads' buffers
  std::size_t ended_ = 0;   // the files whose end the consumer knows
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
                      FromEndConsumer& consumer) {
  if (files.size() < kFewFiles) return false;
  const std::size_t batch = BatchSize();
  if (batch == 0) return false;
  std::unique_ptr<IoRing> ring = IoRing::Open(static_cast<unsigned>(batch));
  if (!ring) return false;
  SpareBuffers spares;
  for (std::size_t first = 0; first < files.size(); first += batch) {
    const std::span<const FileToRead> some =
        files.subspan(first, std::min(batch, files.size() - first));
    if (ring) {
      Batch(ring, spares, consumer, some, first, memoryBudget).Read();
    } else {  // the ring failed: plain calls read the rest
      for (std::size_t i = 0; i < some.size(); ++i)
        ReadWithPlainCalls(first + i, some[i], consumer);
    }
  }
  return true;
}
