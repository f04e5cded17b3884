#include "cli/ConsoleStreams.h"

#include <algorithm>

#include "classes/SysUtils.h"

void BufferedOutputStream::Write(std::string_view bytes) {
  // Blocks end between writes, never inside one.
  if (used_ > 0 && used_ + bytes.size() > kBlockSize) Flush();
  // A write as large as a block goes out as it stands: a name of any size is never copied.
  if (bytes.size() >= kBlockSize) return Check(WriteOut(bytes));
  Append(bytes);
  if (used_ >= kBlockSize) Flush();
}

void BufferedOutputStream::WriteParts(std::span<const std::string_view> parts) {
  std::size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  // Parts that do not fit in what is left go as writes of their own, where blocks end.
  if (used_ + size > kBlockSize) return TOutputStream::WriteParts(parts);
  for (const std::string_view part : parts) Append(part);
  if (used_ == kBlockSize) Flush();
}

void BufferedOutputStream::Append(std::string_view bytes) {
  if (bytes.size() == 1) {  // a separator: stored, not copied through a call
    block_[used_] = bytes.front();
  } else {
    std::copy(bytes.begin(), bytes.end(), block_.get() + used_);
  }
  used_ += bytes.size();
}

void BufferedOutputStream::Flush() {
  const int error = WriteOut({block_.get(), used_});
  used_ = 0;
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
