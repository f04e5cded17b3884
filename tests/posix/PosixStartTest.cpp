#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/posix/ProcessStart.h"
#include "tests/posix/PosixTests.h"

namespace {

// Whether the descriptor is open on /dev/null.
bool IsNull(int fd) {
  struct stat status {};
  struct stat null {};
  return ::fstat(fd, &status) == 0 && ::stat("/dev/null", &null) == 0 && S_ISCHR(status.st_mode) &&
         status.st_rdev == null.st_rdev;
}

// A program started with standard streams closed gets /dev/null in their place, so that no file
// or socket that it opens later takes their numbers, and learns which they were, as what it
// writes there is lost; the streams that are open stay as they were.
TEST(PosixStart, ClosedStandardStreamsGetDevNull) {
  const std::string error = ErrorInChild([] {
    struct stat out {};
    ::fstat(STDOUT_FILENO, &out);
    ::close(STDIN_FILENO);
    ::close(STDERR_FILENO);
    const ClosedStandardStreams closed = PrepareProcess();
    if (closed != ClosedStandardStreams{true, false, true})
      throw Exception("closed streams unsaid");
    struct stat outAfter {};
    ::fstat(STDOUT_FILENO, &outAfter);
    if (!IsNull(STDIN_FILENO) || !IsNull(STDERR_FILENO)) throw Exception("a stream stays closed");
    if (out.st_ino != outAfter.st_ino || out.st_dev != outAfter.st_dev)
      throw Exception("an open stream was replaced");
    if (std::signal(SIGXFSZ, SIG_DFL) != SIG_IGN) throw Exception("SIGXFSZ is not ignored");
  });
  EXPECT_EQ(error, kNoError);
}

}  // namespace
