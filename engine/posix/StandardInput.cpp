#include <unistd.h>

#include <cerrno>

#include "engine/FileIO.h"
#include "engine/common/StreamReading.h"
#include "engine/posix/FileReads.h"
#include "platform/posix/ProcessStart.h"

FileResult<FileContent> ReadStandardInput(const std::filesystem::path& shownName) {
  // A closed standard input is no empty one: the /dev/null that stands in keeps its number only.
  if (ClosedAtStart()[STDIN_FILENO]) return SystemFileError(shownName, EBADF);
  // A pipe or a terminal reports no size, so the buffer grows as the bytes come.
  return ResultOf(shownName, [&] {
    return ReadStream(
        shownName, [&](std::span<char> into) { return ReadSomeOf(STDIN_FILENO, into, shownName); });
  });
}
