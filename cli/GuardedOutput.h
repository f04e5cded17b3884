// Standard output that cannot take the program down with it.
#pragma once

#include <span>
#include <string_view>

#include "cli/Console.h"

// Writes "<program>: <message>" and a newline to standard error, at once.
void WriteError(TOutputStream& err, std::string_view message);

// Passes bytes on to standard output until that fails; then says so once on standard error, with
// the system's reason, and drops the rest, so that the files' own errors still reach standard
// error after it. A reader that went away still ends the program (EOutputClosed passes through).
class GuardedOutput : public TOutputStream {
 public:
  GuardedOutput(TOutputStream& out, TOutputStream& err) : out_(out), err_(err) {}
  void Write(std::string_view bytes) override;
  void WriteParts(std::span<const std::string_view> parts) override;
  void Flush() override;
  bool Failed() const { return failed_; }

 private:
  template <typename Step>
  void Guard(const Step& step);

  TOutputStream& out_;
  TOutputStream& err_;
  bool failed_ = false;
};
