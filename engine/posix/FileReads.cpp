/*
 * Gives plain and batched reading the calls they share. A read that a signal interrupts is run
 * again, and one that fails leaves as a FileFailure naming the path. Change times and
 * StampClockNow both count nanoseconds of the real-time clock, so the two can be compared.
 * ReadWithPlainCalls only supplies the way to open the input; ReadPlainlyFromEnd does the reading.
 */
#include "engine/posix/FileReads.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <ctime>

#include "engine/FileError.h"
#include "engine/common/BackwardReading.h"
#include "engine/common/Steadiness.h"
#include "engine/posix/FolderHandle.h"
#include "engine/posix/InputFile.h"
#include "engine/posix/PlainInput.h"

FileStamp StampOf(const struct stat& status) {
  // The change time, not the modification time, as a program can set the latter back after
  // writing.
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
    // The file ended first: of a span of 100 bytes with 60 left in the file, the second pass gets
    // 0 and the count returned is 60.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::optional<NameInFolder> NameInItsFolder(const FileToRead& file) {
  if (!file.folder) return std::nullopt;
  // The name points into the file's own path, so the result must not outlive the file.
  return NameInFolder{file.folder->SystemHandle().fd.Get(), file.path.c_str() + file.nameStart};
}

void ReadWithPlainCalls(std::size_t index, const FileToRead& file, FromEndConsumer& consumer) {
  ReadPlainlyFromEnd(
      index, file.path,
      [&] {
        return std::make_unique<PlainInput>(
            file.path, InputKinds{.pipes = true, .listedRegular = file.listedRegular},
            NameInItsFolder(file));
      },
      consumer);
}
