#include "engine/posix/FileReads.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "engine/FileError.h"
#include "engine/common/BackwardReading.h"
#include "engine/common/WholeReading.h"
#include "engine/posix/FolderHandle.h"
#include "engine/posix/InputFile.h"

namespace {

class PlainInput : public OpenedInput {
 public:
  PlainInput(std::filesystem::path path, InputKinds kinds, std::optional<NameInFolder> in)
      : path_(std::move(path)), file_(OpenInputFile(path_, kinds, in)) {}

  bool IsStream() const override { return S_ISFIFO(file_.status.st_mode); }
  bool HoldsNoBlocks() const override { return file_.status.st_blocks == 0; }
  FileStamp Stamp() override { return CurrentStamp(file_, path_); }
  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    return ReadAllAt(file_.descriptor.Get(), offset, into, path_);
  }
  std::size_t ReadSome(std::span<char> into) override {
    return ReadSomeOf(file_.descriptor.Get(), into, path_);
  }

 private:
  const std::filesystem::path path_;
  InputFile file_;
};

}  // namespace

FileStamp StampOf(const struct stat& status) {
  return {static_cast<std::uint64_t>(status.st_size),
          status.st_ctim.tv_sec * std::int64_t{1000000000} + status.st_ctim.tv_nsec};
}

std::int64_t StampClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec * std::int64_t{1000000000} + now.tv_nsec;
}

std::int64_t StampTicksPerSecond() {
  return 1000000000;
}

std::size_t ReadSomeOf(int fd, std::span<char> into, const std::filesystem::path& path) {
  const ssize_t got = RetryOnSignal(
      [&] { return ::read(fd, into.data(), std::min<std::size_t>(into.size(), SSIZE_MAX)); });
  if (got < 0) throw FileFailure(SystemFileError(path, errno));
  return static_cast<std::size_t>(got);
}

std::size_t ReadAllAt(int fd, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = RetryOnSignal([&] {
      return ::pread(fd, into.data() + done, std::min<std::size_t>(into.size() - done, SSIZE_MAX),
                     static_cast<off_t>(offset + done));
    });
    if (got < 0) throw FileFailure(SystemFileError(path, errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<NameInFolder> NameInItsFolder(const FileToRead& file) {
  if (!file.folder) return std::nullopt;
  return NameInFolder{file.folder->SystemHandle().fd.Get(), file.path.c_str() + file.nameStart};
}

void ReadWithPlainCalls(std::size_t index, const FileToRead& file, FromEndConsumer& consumer) {
  const std::optional<FileError> error = ReadSteadyFromEnd(
      file.path,
      [&] {
        return std::make_unique<PlainInput>(
            file.path, InputKinds{.pipes = true, .listedRegular = file.listedRegular},
            NameInItsFolder(file));
      },
      [&](std::span<const char> bytes, bool atStart, const ReadFollowing& readFollowing) {
        return consumer.ScanChunk(index, bytes, atStart, readFollowing);
      },
      [&] { consumer.Restart(index); });
  consumer.Ended(index, error ? &*error : nullptr);
}

// The window's read: regular files only, named by their path.
FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  return ReadWholeSteadily(
      fileName, [&] { return std::make_unique<PlainInput>(fileName, InputKinds{}, std::nullopt); });
}
