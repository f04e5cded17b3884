// The console program's command line: its options and its files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/Console.h"

// What is printed for each file.
enum class OutputMode {
  kNames,              // its names
  kCount,              // how many names it has
  kFilesWithNames,     // its path, when it has names
  kFilesWithoutNames,  // its path, when it has none
};

struct NamesOptions {
  bool nulls = false;      // a NUL after each path, name and count, not a tab or a newline
  bool recursive = false;  // walk the files that are folders, and "." when no file is given
  OutputMode mode = OutputMode::kNames;
  // Whether each name or count comes after its file's path; unset, when there can be several.
  std::optional<bool> withFileName;
  bool lineBuffered = false;  // each file's output goes out once it is read
  std::vector<CommandLineArgument> files;
};

struct ParsedCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  NamesOptions options;
  std::string usageError;  // what is wrong, for Action::kUsageError
};

// Options may come anywhere until "--"; short ones may be grouped, as in "-0r", and long ones
// shortened to any prefix that names one option. A lone "-" is a file, standing for standard
// input. On Windows, "/?" asks for the help too. Every option is checked before the help or the
// version is done, so a wrong one is refused beside them too. With no file and no -r, the files are
// left empty for the caller, who knows whether standard input can stand in.
ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments);
