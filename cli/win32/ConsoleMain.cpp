// The console program's entry point: wide arguments, kept whole as paths and turned into UTF-8
// text, and the standard handles written raw, with no newline translation: a file or a pipe
// gets the bytes as they are, and a console the characters they stand for.
#include <algorithm>
#include <memory>
#include <vector>

#include "cli/ConsoleStreams.h"
#include "cli/win32/ConsoleText.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace {

// A file or a pipe; a named pipe across the network takes at most 64 KiB in one write.
constexpr std::size_t kMaxStreamWrite = std::size_t{32} << 10;

int LastError() {
  return static_cast<int>(::GetLastError());
}

// A file or a pipe, which takes the bytes as they are.
class HandleStream : public BufferedOutputStream {
 public:
  HandleStream(HANDLE handle, bool reportsFailures)
      : BufferedOutputStream(reportsFailures), handle_(handle) {}

 protected:
  int WriteOut(std::string_view bytes) override {
    while (!bytes.empty()) {
      DWORD put = 0;
      const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxStreamWrite));
      if (!::WriteFile(handle_, bytes.data(), chunk, &put, nullptr)) return LastError();
      if (put == 0) return ERROR_WRITE_FAULT;
      bytes.remove_prefix(put);
    }
    return 0;
  }

  // The errors of a write to a pipe whose reader closed it, as Windows and Wine give them.
  bool ReaderGone(int error) const override {
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE ||
           error == ERROR_PIPE_NOT_CONNECTED;
  }

 private:
  HANDLE handle_;  // the process's own; not closed here
};

std::unique_ptr<TOutputStream> StandardStream(DWORD which, bool reportsFailures) {
  const HANDLE handle = ::GetStdHandle(which);
  if (IsConsole(handle)) return std::make_unique<ConsoleStream>(handle, reportsFailures);
  return std::make_unique<HandleStream>(handle, reportsFailures);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<CommandLineArgument> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back({Narrow(argv[i]), argv[i]});
  const std::unique_ptr<TOutputStream> out = StandardStream(STD_OUTPUT_HANDLE, true);
  const std::unique_ptr<TOutputStream> err = StandardStream(STD_ERROR_HANDLE, false);
  // A program started without standard input has no handle there: nothing to read.
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const bool inputGiven = input != nullptr && input != INVALID_HANDLE_VALUE;
  const StandardStreamKinds kinds{.inputToRead = inputGiven && !IsConsole(input),
                                  .outputOnTerminal = IsConsole(::GetStdHandle(STD_OUTPUT_HANDLE)),
                                  .inputClosed = !inputGiven};
  return RunConsoleProgram(arguments, *out, *err, kinds);
}
