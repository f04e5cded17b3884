#include "classlib/posix/BatchedReads.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <new>
#include <optional>
#include <vector>

#include "classlib/SysUtils.h"
#include "classlib/common/BackwardReading.h"
#include "classlib/posix/FileDescriptor.h"
#include "classlib/posix/FileReads.h"
#include "classlib/posix/IoRing.h"

namespace {

namespace fs = std::filesystem;

// Files read at once: one step of each goes to the kernel in one call.
constexpr unsigned kBatch = 64;
constexpr unsigned kStatusWanted = STATX_TYPE | STATX_SIZE;

// One file of a batch, from its status to its last read.
struct BatchFile {
  BatchFile(std::size_t index, const fs::path& path) : index(index), path(path) {}

  void Fail(int code) { Fail(EFOpenError(path, SysErrorMessage(code))); }
  void Fail(EFOpenError failure) {
    error = std::move(failure);
    done = true;
  }

  std::size_t index;
  const fs::path& path;
  struct statx status {};
  FileDescriptor file;
  std::optional<BackwardReading> reading;
  BackwardReading::Chunk chunk{};  // the one being read
  std::optional<EFOpenError> error;
  bool done = false;
};

class Batch {
 public:
  Batch(IoRing& ring, FromEndConsumer& consumer, std::span<const fs::path> files, std::size_t first)
      : ring_(ring), consumer_(consumer) {
    files_.reserve(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) files_.emplace_back(first + i, files[i]);
  }

  // Steps through the files together: their status, then the opening, then their status again, as
  // the path may name another file by then, and the reads from the end until each has enough.
  void Read() {
    Step(
        [&](BatchFile& file, std::uint64_t tag) {
          io_uring_prep_statx(ring_.Queue(tag), AT_FDCWD, file.path.c_str(), 0, kStatusWanted,
                              &file.status);
        },
        [&](BatchFile& file, int result) { TakeStatus(file, result); });
    Step(
        [&](BatchFile& file, std::uint64_t tag) {
          io_uring_prep_openat(ring_.Queue(tag), AT_FDCWD, file.path.c_str(),
                               O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
        },
        [&](BatchFile& file, int result) { TakeOpened(file, result); });
    Step(
        [&](BatchFile& file, std::uint64_t tag) {
          io_uring_prep_statx(ring_.Queue(tag), file.file.Get(), "", AT_EMPTY_PATH, kStatusWanted,
                              &file.status);
        },
        [&](BatchFile& file, int result) { TakeOpenedStatus(file, result); });
    const auto queueRead = [&](BatchFile& file, std::uint64_t tag) { QueueRead(file, tag); };
    const auto takeRead = [&](BatchFile& file, int result) { TakeRead(file, result); };
    while (Step(queueRead, takeRead)) {
    }
    CloseAll();
  }

  // Tells the consumer how each file's reading ended, in their order.
  void End() {
    for (const BatchFile& file : files_)
      consumer_.Ended(file.index, file.error ? &*file.error : nullptr);
  }

 private:
  using Queue = std::function<void(BatchFile&, std::uint64_t tag)>;
  using Result = std::function<void(BatchFile&, int result)>;

  // Queues a call for each file still being read and hands on the results. Returns whether any
  // call went.
  bool Step(const Queue& queue, const Result& onResult) {
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
      if (!files_[slot].done) queue(files_[slot], slot);
    }
    return ring_.Run([&](std::uint64_t tag, int result) { onResult(files_[tag], result); }) > 0;
  }

  static void TakeStatus(BatchFile& file, int result) {
    if (result < 0) return file.Fail(-result);
    if (const int refusal = RefusalOf(file.status.stx_mode)) file.Fail(refusal);
  }

  static void TakeOpened(BatchFile& file, int result) {
    if (result < 0) return file.Fail(-result);
    file.file = FileDescriptor(result);
  }

  void TakeOpenedStatus(BatchFile& file, int result) {
    std::uint64_t size = file.status.stx_size;
    mode_t mode = file.status.stx_mode;
    if (result < 0) {  // a kernel that takes no empty path here: ask the plain way
      struct stat status {};
      if (::fstat(file.file.Get(), &status) != 0) return file.Fail(errno);
      size = static_cast<std::uint64_t>(status.st_size);
      mode = status.st_mode;
    }
    if (const int refusal = RefusalOf(mode)) return file.Fail(refusal);
    if (size > 0) {
      file.reading.emplace(file.index, size);
      return;
    }
    // Pseudo-files report a size of 0 and are read whole, with plain calls.
    OwnFailures(file,
                [&] { ReadOpenedFile(file.index, file.path, file.file.Get(), 0, consumer_); });
    file.done = true;
  }

  void QueueRead(BatchFile& file, std::uint64_t tag) {
    OwnFailures(file, [&] {
      file.chunk = file.reading->Next();
      io_uring_prep_read(ring_.Queue(tag), file.file.Get(), file.chunk.into.data(),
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
        count +=
            ReadAllAt(file.file.Get(), chunk.offset + count, chunk.into.subspan(count), file.path);
      if (!file.reading->Got(count, consumer_)) file.done = true;
    });
  }

  // An error of the file, running out of memory included, ends that file's reading only.
  static void OwnFailures(BatchFile& file, const std::function<void()>& body) {
    try {
      body();
    } catch (const EFOpenError& failure) {
      file.Fail(failure);
    } catch (const std::bad_alloc&) {
      file.Fail(OutOfMemoryError(file.path));
    }
  }

  // Closes the files that the batch opened, all in one call; a read-only close has nothing to
  // report.
  void CloseAll() {
    for (std::size_t slot = 0; slot < files_.size(); ++slot) {
      if (files_[slot].file.Valid())
        io_uring_prep_close(ring_.Queue(slot), files_[slot].file.Release());
    }
    ring_.Run([](std::uint64_t, int) {});
  }

  IoRing& ring_;
  FromEndConsumer& consumer_;
  std::vector<BatchFile> files_;
};

}  // namespace

bool ReadFilesBatched(std::span<const fs::path> files, FromEndConsumer& consumer) {
  const std::unique_ptr<IoRing> ring = IoRing::Open(kBatch);
  if (!ring) return false;
  for (std::size_t first = 0; first < files.size(); first += kBatch) {
    Batch batch(*ring, consumer,
                files.subspan(first, std::min<std::size_t>(kBatch, files.size() - first)), first);
    batch.Read();
    batch.End();
  }
  return true;
}
