#include "classlib/posix/ProcessStart.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <initializer_list>

namespace {

// Each stays open for the life of the program, as the stream it stands for would. Going from the
// lowest, the number that open gives is the stream's own.
void OpenNullOnClosedStreams() noexcept {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    if (::open("/dev/null", O_RDWR | O_NOCTTY) < 0) return;  // no /dev/null: nothing better to do
  }
}

}  // namespace

void PrepareProcess() noexcept {
  OpenNullOnClosedStreams();
  std::signal(SIGXFSZ, SIG_IGN);
}
