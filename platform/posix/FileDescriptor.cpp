/*
 * Loops because one write may take only part of the span.
 */
#include "platform/posix/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <climits>

int WriteAll(int fd, std::span<const char> bytes) {
  while (!bytes.empty()) {
    // The cap keeps the count within what write's signed result can report.
    const ssize_t put = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), SSIZE_MAX));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    if (put == 0) return EIO;
    bytes = bytes.subspan(static_cast<std::size_t>(put));
  }
  return 0;
}
