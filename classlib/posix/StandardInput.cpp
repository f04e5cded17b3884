#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "classlib/Console.h"
#include "classlib/SysUtils.h"

FileContent ReadStandardInput(const std::filesystem::path& shownName) {
  // A pipe or a terminal reports no size, so the buffer grows as the bytes come.
  return ReadToEnd(shownName, 0, [&](std::span<char> into) {
    ssize_t got = 0;
    do {
      got = ::read(STDIN_FILENO, into.data(), std::min<std::size_t>(into.size(), SSIZE_MAX));
    } while (got < 0 && errno == EINTR);
    if (got < 0) throw EFOpenError(shownName, SysErrorMessage(errno));
    return static_cast<std::size_t>(got);
  });
}
