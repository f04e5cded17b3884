// quenlarch-names: prints the trailing names of each file named on the command line.
#include <string>
#include <string_view>

#include "classlib/Console.h"
#include "classlib/SysUtils.h"
#include "cli/CommandLine.h"
#include "cli/FolderWalk.h"
#include "cli/Texts.h"
#include "names/TrailingNames.h"

namespace {

namespace fs = std::filesystem;

// The exit statuses.
constexpr int kSuccess = 0;
constexpr int kFailure = 1;  // a file could not be read, or output failed
constexpr int kUsageError = 2;

void WriteError(TOutputStream& err, std::string_view message) {
  err.Write(std::string(kProgramName) + ": " + std::string(message) + "\n");
  err.Flush();
}

// Prints the names of one file after another; a file that cannot be read is reported and the
// next one is read.
class NamesPrinter {
 public:
  NamesPrinter(const NamesOptions& options, TOutputStream& out, TOutputStream& err)
      : out_(out),
        err_(err),
        recursive_(options.recursive),
        prefixed_(options.recursive || options.files.size() > 1),
        pathEnd_(options.nulls ? '\0' : '\t'),
        nameEnd_(options.nulls ? '\0' : '\n') {}

  void PrintArgument(const CommandLineArgument& argument) {
    std::error_code notFolder;
    if (recursive_ && fs::is_directory(argument.path, notFolder)) {
      const auto report = [this](const Exception& error) { Report(error); };
      for (const fs::path& file : FindOgfFiles(argument.path, report))
        PrintFile(PathText(file), file);
    } else {
      PrintFile(argument.text, argument.path);
    }
  }

  bool AnyFileUnread() const { return anyFileUnread_; }

 private:
  void PrintFile(std::string_view shownPath, const fs::path& path) {
    TStringList names;
    if (!Collect(path, names)) return;
    for (const std::string& name : names) {
      if (prefixed_) {
        out_.Write(shownPath);
        out_.Write({&pathEnd_, 1});
      }
      out_.Write(name);
      out_.Write({&nameEnd_, 1});
    }
  }

  bool Collect(const fs::path& path, TStringList& names) {
    try {
      CollectTrailingNames(path, names);
      return true;
    } catch (const Exception& error) {  // out of memory included
      Report(error);
    }
    return false;
  }

  void Report(const Exception& error) {
    anyFileUnread_ = true;
    out_.Flush();  // the names before the error show before it
    WriteError(err_, error.Message());
  }

  TOutputStream& out_;
  TOutputStream& err_;
  bool recursive_;
  bool prefixed_;
  char pathEnd_;
  char nameEnd_;
  bool anyFileUnread_ = false;
};

int Print(TOutputStream& out, std::string_view text) {
  out.Write(text);
  out.Flush();
  return kSuccess;
}

}  // namespace

int ConsoleProgramEntry(std::span<const CommandLineArgument> arguments, TOutputStream& out,
                        TOutputStream& err) {
  const ParsedCommandLine command = ParseCommandLine(arguments);
  switch (command.action) {
    case ParsedCommandLine::Action::Help:
      return Print(out, std::string(kUsage) + "\n" + kHelpBody);
    case ParsedCommandLine::Action::Version:
      return Print(out, kVersionLine);
    case ParsedCommandLine::Action::UsageError:
      WriteError(err, command.usageError + ". " + kUsage + kUsageHint);
      return kUsageError;
    case ParsedCommandLine::Action::Run:
      break;
  }
  try {
    NamesPrinter printer(command.options, out, err);
    for (const CommandLineArgument& file : command.options.files) printer.PrintArgument(file);
    out.Flush();
    return printer.AnyFileUnread() ? kFailure : kSuccess;
  } catch (const std::exception& error) {  // standard output failed
    WriteError(err, error.what());
    return kFailure;
  }
}
