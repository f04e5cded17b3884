/*
 * Reads a whole file into memory: OpenInputFile opens and checks it, and ReadToEnd then calls back
 * for the bytes, starting from the size that the opening found.
 */
#include <algorithm>
#include <cerrno>
#include <climits>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"
#include "classlib/posix/InputFile.h"

namespace {

// One read, tried again when a signal cuts it short. Returns -1 with errno set on failure.
ssize_t ReadOnce(int fd, std::span<char> into) {
  ssize_t got = 0;
  do {
    // POSIX leaves a count above SSIZE_MAX to the implementation, so a larger span is filled only
    // in part.
    got = ::read(fd, into.data(), std::min<std::size_t>(into.size(), SSIZE_MAX));
  } while (got < 0 && errno == EINTR);
  return got;
}

}  // namespace

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  const auto fail = [&](int code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  const InputFile file = OpenInputFile(fileName);
  const auto size = static_cast<std::size_t>(file.status.st_size);
  return ReadToEnd(fileName, size, [&](std::span<char> into) {
    const ssize_t got = ReadOnce(file.descriptor.Get(), into);
    if (got < 0) throw fail(errno);
    return static_cast<std::size_t>(got);
  });
}
