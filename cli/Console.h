// What the console program's entry point on each platform hands over: its arguments, its
// standard streams and what they are.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"

// One command-line argument: as UTF-8 text, for options and messages, and as the path that it
// names, taken from the system's own form without loss.
struct CommandLineArgument {
  std::string text;
  std::filesystem::path path;
};

// Where a console program writes bytes, which go out as they stand (no newline translation).
class TOutputStream {
 public:
  virtual ~TOutputStream() = default;
  virtual void Write(std::string_view bytes) = 0;
  // Writes each part in turn, each as Write would: a console still shows each as its own
  // characters. A buffer takes them in one step.
  virtual void WriteParts(std::span<const std::string_view> parts) {
    for (const std::string_view part : parts) Write(part);
  }
  // Writes out what is buffered. On standard output a failure raises EOutputError, and a reader
  // that went away raises EOutputClosed; standard error has nowhere to report a failure.
  virtual void Flush() = 0;
};

// Standard output could not be written: the library's message, with the system's reason apart.
class EOutputError : public EWriteError {
 public:
  explicit EOutputError(std::string reason) : reason_(std::move(reason)) {}
  const std::string& Reason() const noexcept { return reason_; }

 private:
  std::string reason_;
};

// The reader of standard output went away, as `| head` does once it has enough. Not an
// Exception: it is no error to report, the program only stops.
struct EOutputClosed {};

// The exit status after EOutputClosed: what a shell reports for a program ended by a closed pipe.
inline constexpr int kOutputClosedStatus = 141;

// What the standard streams are, as a console program's conventions depend on it.
struct StandardStreamKinds {
  bool inputToRead = false;       // standard input is a pipe or a file, not a terminal or closed
  bool outputOnTerminal = false;  // standard output is a terminal, whose reader waits for lines
  bool inputClosed = false;       // the program was started without standard input
};

// The console program's entry function, called by the platform's entry point with the arguments
// after the program's name and the buffered standard streams. Returns the exit status.
int ConsoleProgramEntry(std::span<const CommandLineArgument> arguments, TOutputStream& out,
                        TOutputStream& err, const StandardStreamKinds& kinds = {});
