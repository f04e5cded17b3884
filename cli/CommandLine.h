// The console program's command line: its options and its files.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "classlib/Console.h"

// What is printed for each file.
enum class OutputMode {
  Names,              // its names
  Count,              // how many names it has
  FilesWithNames,     // its path, when it has names
  FilesWithoutNames,  // its path, when it has none
};

struct NamesOptions {
  bool nulls = false;      // a NUL after each path, name and count, not a tab or a newline
  bool recursive = false;  // walk the files that are folders, and "." when no file is given
  OutputMode mode = OutputMode::Names;
  std::vector<CommandLineArgument> files;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  NamesOptions options;
  std::string usageError;  // what is wrong, for Action::UsageError
};

// Options may come anywhere until "--"; short ones may be grouped, as in "-0r". A lone "-" is a
// file, standing for standard input. On Windows, "/?" asks for the help too.
ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments);
