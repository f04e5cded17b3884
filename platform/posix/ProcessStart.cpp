#include "platform/posix/ProcessStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

ClosedStandardStreams closedAtStart{};

// Each stays open for the life of the program, as the stream it stands for would. Going from the
// lowest, the number that open gives is the stream's own.
ClosedStandardStreams OpenNullOnClosedStreams() noexcept {
  ClosedStandardStreams closed{};
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0) break;  // no /dev/null: nothing better to do
    closed[stream] = true;
  }
  return closed;
}

}  // namespace

ClosedStandardStreams PrepareProcess() noexcept {
  closedAtStart = OpenNullOnClosedStreams();
  std::signal(SIGXFSZ, SIG_IGN);
  return closedAtStart;
}

ClosedStandardStreams ClosedAtStart() noexcept {
  return closedAtStart;
}
