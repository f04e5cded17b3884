/*
 * Reads open descriptors for the reading from the end, turning failed reads into EFOpenError with
 * the file's path. ReadSomeOf reads onwards from the current position, while ReadAllAt reads at an
 * offset and leaves that position alone. ReadOpenedFile binds both to one descriptor, which stays
 * the caller's to close.
 */
#include "classlib/posix/FileReads.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "classlib/SysUtils.h"
#include "classlib/common/BackwardReading.h"

namespace {

// Tries a read again when a signal cuts it short. Returns -1 with errno set on failure.
template <typename Read>
ssize_t Retried(const Read& read) {
  ssize_t got = 0;
  do {
    got = read();
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

// Returns 0 for a regular file, otherwise the errno to report: EISDIR for a folder, ENOTSUP for
// pipes, devices and the rest.
int RefusalOf(mode_t mode) {
  if (S_ISREG(mode)) return 0;
  return S_ISDIR(mode) ? EISDIR : ENOTSUP;
}

// Makes one successful read, which may give fewer bytes than asked; 0 for a span that is not empty
// means the end.
std::size_t ReadSomeOf(int fd, std::span<char> into, const std::filesystem::path& path) {
  const ssize_t got = Retried(
      [&] { return ::read(fd, into.data(), std::min<std::size_t>(into.size(), SSIZE_MAX)); });
  if (got < 0) throw EFOpenError(path, SysErrorMessage(errno));
  return static_cast<std::size_t>(got);
}

std::size_t ReadAllAt(int fd, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < into.size()) {
    const ssize_t got = Retried([&] {
      return ::pread(fd, into.data() + done, std::min<std::size_t>(into.size() - done, SSIZE_MAX),
                     static_cast<off_t>(offset + done));
    });
    if (got < 0) throw EFOpenError(path, SysErrorMessage(errno));
    // Only the end of the file leaves the count short; a partial read goes on at offset + done.
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void ReadOpenedFile(std::size_t index, const std::filesystem::path& path, int fd,
                    std::uint64_t size, FromEndConsumer& consumer) {
  ReadOpenedFile(
      index, path, size,
      [&](std::uint64_t offset, std::span<char> into) { return ReadAllAt(fd, offset, into, path); },
      [&](std::span<char> into) { return ReadSomeOf(fd, into, path); }, consumer);
}
