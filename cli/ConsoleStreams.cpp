#include "cli/ConsoleStreams.h"

#include "classes/SysUtils.h"

namespace {

// Large enough that a system call per block costs little, small enough to show output soon.
constexpr std::size_t kBlockSize = std::size_t{64} << 10;

}  // namespace

void BufferedOutputStream::Write(std::string_view bytes) {
  // Blocks end between writes, never inside one.
  if (!buffer_.empty() && buffer_.size() + bytes.size() > kBlockSize) Flush();
  // A write as large as a block goes out as it stands: a name of any size is never copied.
  if (bytes.size() >= kBlockSize) return Check(WriteOut(bytes));
  buffer_.append(bytes);
  if (buffer_.size() >= kBlockSize) Flush();
}

void BufferedOutputStream::Flush() {
  const int error = WriteOut(buffer_);
  buffer_.clear();
  Check(error);
}

void BufferedOutputStream::Check(int error) const {
  if (!reportsFailures_ || error == 0) return;
  if (ReaderGone(error)) throw EOutputClosed{};
  throw EOutputError(TrimSystemText(SysErrorMessage(error)));
}

int RunConsoleProgram(std::span<const CommandLineArgument> arguments, TOutputStream& out,
                      TOutputStream& err, const StandardStreamKinds& kinds) {
  try {
    return ConsoleProgramEntry(arguments, out, err, kinds);
  } catch (const EOutputClosed&) {
    return kOutputClosedStatus;
  }
}
