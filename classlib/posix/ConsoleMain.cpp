// The console program's entry point: arguments are the system's bytes as they stand, and the
// standard streams are written through their descriptors.
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "classlib/common/ConsoleStreams.h"
#include "classlib/posix/FileDescriptor.h"
#include "classlib/posix/ProcessStart.h"

namespace {

class DescriptorStream : public BufferedOutputStream {
 public:
  DescriptorStream(int fd, bool reportsFailures) : BufferedOutputStream(reportsFailures), fd_(fd) {}

 protected:
  WriteResult WriteOut(std::string_view bytes) override {
    const int error = WriteAll(fd_, bytes);
    if (error == 0) return WriteResult::Written;
    // Only where SIGPIPE is ignored; otherwise the signal ends the program as quietly.
    return error == EPIPE ? WriteResult::ReaderGone : WriteResult::Failed;
  }

 private:
  int fd_;  // the process's own; not closed here
};

}  // namespace

int main(int argc, char** argv) {
  PrepareProcess();
  std::vector<CommandLineArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({argv[i], argv[i]});
  DescriptorStream out(STDOUT_FILENO, true);
  DescriptorStream err(STDERR_FILENO, false);
  return RunConsoleProgram(arguments, out, err);
}
