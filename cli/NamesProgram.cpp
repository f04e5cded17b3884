// quenlarch-names: prints the trailing names of each file named on the command line.
#include <exception>
#include <string>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "cli/GuardedOutput.h"
#include "cli/NamesPrinter.h"
#include "cli/Texts.h"

namespace {

// The exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;  // a file could not be read, or output failed
constexpr int kUsageError = 2;

int Run(const ParsedCommandLine& command, TOutputStream& out, TOutputStream& err) {
  switch (command.action) {
    case ParsedCommandLine::Action::kHelp:
      out.Write(std::string(kUsage) + "\n" + kHelpBody);
      return kSuccess;
    case ParsedCommandLine::Action::kVersion:
      out.Write(kVersionText);
      return kSuccess;
    default:
      break;
  }
  try {
    NamesPrinter printer(command.options, out, err);
    printer.PrintArguments(command.options.files);
    return printer.AnyFileUnread() ? kFailure : kSuccess;
  } catch (const std::exception& error) {  // out of memory for the list of files, say
    WriteError(err, error.what());
    return kFailure;
  }
}

// What the streams change: standard input stands in for a missing FILE, as long as it is open
// and no terminal that would wait for typing, and a terminal's reader sees each file once it is
// read.
void ApplyStreamKinds(const StandardStreamKinds& kinds, ParsedCommandLine& command) {
  NamesOptions& options = command.options;
  if (command.action != ParsedCommandLine::Action::kRun) return;
  options.lineBuffered = options.lineBuffered || kinds.outputOnTerminal;
  if (!options.files.empty() || options.recursive) return;
  if (!kinds.inputToRead) {
    command.action = ParsedCommandLine::Action::kUsageError;
    command.usageError = kinds.inputClosed ? kNoFileInputClosed : kNoFile;
    return;
  }
  options.files.push_back({"-", "-"});
}

}  // namespace

int ConsoleProgramEntry(std::span<const CommandLineArgument> arguments, TOutputStream& out,
                        TOutputStream& err, const StandardStreamKinds& kinds) {
  ParsedCommandLine command = ParseCommandLine(arguments);
  ApplyStreamKinds(kinds, command);
  if (command.action == ParsedCommandLine::Action::kUsageError) {
    WriteError(err, command.usageError + ". " + kUsage + kUsageHint);
    return kUsageError;
  }
  GuardedOutput output(out, err);
  const int status = Run(command, output, err);
  output.Flush();
  return output.Failed() ? kFailure : status;
}
