// The console program's entry point: arguments are the system's bytes as they stand, and the
// standard streams are written through their descriptors.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "cli/ConsoleStreams.h"
#include "platform/posix/FileDescriptor.h"
#include "platform/posix/ProcessStart.h"

namespace {

class DescriptorStream : public BufferedOutputStream {
 public:
  // A stream that the program was started without fails as its closed descriptor would, once
  // there is something to write, though /dev/null now keeps its number taken.
  DescriptorStream(int fd, bool reportsFailures, const ClosedStandardStreams& closed)
      : BufferedOutputStream(reportsFailures), fd_(fd), closedAtStart_(closed[fd]) {}

 protected:
  int WriteOut(std::string_view bytes) override {
    return closedAtStart_ && !bytes.empty() ? EBADF : WriteAll(fd_, bytes);
  }
  // Only where SIGPIPE is ignored; otherwise the signal ends the program as quietly.
  bool ReaderGone(int error) const override { return error == EPIPE; }

 private:
  int fd_;  // the process's own; not closed here
  bool closedAtStart_;
};

}  // namespace

int main(int argc, char** argv) {
  const ClosedStandardStreams closed = PrepareProcess();
  std::vector<CommandLineArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({argv[i], argv[i]});
  DescriptorStream out(STDOUT_FILENO, true, closed);
  DescriptorStream err(STDERR_FILENO, false, closed);
  // A closed input is no empty file to read: it was never given.
  const StandardStreamKinds kinds{
      .inputToRead = !closed[STDIN_FILENO] && ::isatty(STDIN_FILENO) == 0,
      .outputOnTerminal = !closed[STDOUT_FILENO] && ::isatty(STDOUT_FILENO) != 0,
      .inputClosed = closed[STDIN_FILENO]};
  return RunConsoleProgram(arguments, out, err, kinds);
}
