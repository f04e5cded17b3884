/*
 * Each override runs its call on the wrapped stream through Guard, which turns an EOutputError
 * into the lasting failed_ flag; later calls then return without touching that stream.
 */
#include "cli/GuardedOutput.h"

#include <string>

#include "classes/SysUtils.h"
#include "cli/Texts.h"

void WriteError(TOutputStream& err, std::string_view message) {
  err.Write(std::string(kProgramName) + ": " + std::string(message) + "\n");
  err.Flush();
}

template <typename Step>
void GuardedOutput::Guard(const Step& step) {
  if (failed_) return;
  try {
    step();
  } catch (const EOutputError& error) {
    // Set before the report, so the failure stays recorded even if writing it throws.
    failed_ = true;
    WriteError(err_, error.Message() + ": " + error.Reason());
  }
}

void GuardedOutput::Write(std::string_view bytes) {
  Guard([&] { out_.Write(bytes); });
}

void GuardedOutput::WriteParts(std::span<const std::string_view> parts) {
  Guard([&] { out_.WriteParts(parts); });
}

void GuardedOutput::Flush() {
  // Buffered bytes may fail only here, so Failed() is asked after the last flush.
  Guard([&] { out_.Flush(); });
}
