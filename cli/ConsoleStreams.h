// What both platforms' console entry points share: the buffering of the standard streams and
// the end of a program whose output went away.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "cli/Console.h"

// Collects bytes and hands them to the system in large blocks, each the bytes of whole writes; a
// write of a block or more goes out on its own, uncopied.
class BufferedOutputStream : public TOutputStream {
 public:
  // Standard output reports its failures; standard error has nowhere to report its own.
  explicit BufferedOutputStream(bool reportsFailures) : reportsFailures_(reportsFailures) {}
  void Write(std::string_view bytes) override;
  void WriteParts(std::span<const std::string_view> parts) override;
  void Flush() override;

 protected:
  // Writes all the bytes to the system. Returns 0, or the system's error code of the failure.
  virtual int WriteOut(std::string_view bytes) = 0;
  // Whether the error code says that the reader went away.
  virtual bool ReaderGone(int error) const = 0;

 private:
  // Adds the bytes to the block, which has room for them.
  void Append(std::string_view bytes);
  // Raises what the failure of a write means, where it is reported.
  void Check(int error) const;

  // Large enough that a system call per block costs little, small enough to show output soon.
  static constexpr std::size_t kBlockSize = std::size_t{64} << 10;

  bool reportsFailures_;
  // Made with the stream, so that a write never needs memory that may run short by then.
  std::unique_ptr<char[]> block_ = std::make_unique_for_overwrite<char[]>(kBlockSize);
  std::size_t used_ = 0;
};

// Runs ConsoleProgramEntry; a closed output ends it quietly with kOutputClosedStatus.
int RunConsoleProgram(std::span<const CommandLineArgument> arguments, TOutputStream& out,
                      TOutputStream& err, const StandardStreamKinds& kinds);
