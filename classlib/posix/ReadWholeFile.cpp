#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"
#include "classlib/posix/FileDescriptor.h"

namespace {

// Why a file is not read, or 0 for a regular file, the only kind that is.
int RefusalOf(const struct stat& status) {
  if (S_ISREG(status.st_mode)) return 0;
  return S_ISDIR(status.st_mode) ? EISDIR : ENOTSUP;
}

// One read, tried again when a signal cuts it short. Returns -1 with errno set on failure.
ssize_t ReadOnce(int fd, std::span<char> into) {
  ssize_t got = 0;
  do {
    got = ::read(fd, into.data(), std::min<std::size_t>(into.size(), SSIZE_MAX));
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  const auto fail = [&](int code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  // Non-blocking, so that a FIFO or a device cannot hold the open; fstat then refuses them.
  const FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.Valid()) throw fail(errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw fail(errno);
  if (const int refusal = RefusalOf(status)) throw fail(refusal);
  return ReadToEnd(fileName, static_cast<std::size_t>(status.st_size), [&](std::span<char> into) {
    const ssize_t got = ReadOnce(file.Get(), into);
    if (got < 0) throw fail(errno);
    return static_cast<std::size_t>(got);
  });
}
