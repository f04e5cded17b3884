#include <unistd.h>

#include "engine/FileIO.h"
#include "engine/common/StreamReading.h"
#include "engine/posix/FileReads.h"

FileContent ReadStandardInput(const std::filesystem::path& shownName) {
  // A pipe or a terminal reports no size, so the buffer grows as the bytes come.
  return ReadStream(
      shownName, [&](std::span<char> into) { return ReadSomeOf(STDIN_FILENO, into, shownName); });
}
