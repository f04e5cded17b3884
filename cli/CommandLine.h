// The console program's command line: its options and its files.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "classlib/Console.h"

struct NamesOptions {
  bool nulls = false;      // a NUL after each path and name, instead of a tab and a newline
  bool recursive = false;  // walk the files that are folders
  std::vector<CommandLineArgument> files;
};

struct ParsedCommandLine {
  enum class Action { Run, Help, Version, UsageError };
  Action action = Action::Run;
  NamesOptions options;
  std::string usageError;  // what is wrong, for Action::UsageError
};

// Options may come anywhere until "--"; short ones may be grouped, as in "-0r".
ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments);
