#include "cli/CommandLine.h"

#include <string_view>

#include "cli/Texts.h"

namespace {

using Action = ParsedCommandLine::Action;

ParsedCommandLine Only(Action action, std::string usageError = {}) {
  ParsedCommandLine parsed;
  parsed.action = action;
  parsed.usageError = std::move(usageError);
  return parsed;
}

// Applies a group of short options such as "-0r"; false if any letter is unknown.
bool ApplyShortOptions(std::string_view letters, NamesOptions& options) {
  for (const char letter : letters) {
    if (letter == '0') {
      options.nulls = true;
    } else if (letter == 'r') {
      options.recursive = true;
    } else {
      return false;
    }
  }
  return true;
}

bool ApplyOption(std::string_view text, NamesOptions& options) {
  if (text == "--null") {
    options.nulls = true;
  } else if (text == "--recursive") {
    options.recursive = true;
  } else {
    return !text.starts_with("--") && ApplyShortOptions(text.substr(1), options);
  }
  return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments) {
  ParsedCommandLine parsed;
  bool optionsEnded = false;
  for (const CommandLineArgument& argument : arguments) {
    const std::string& text = argument.text;
    // A lone "-" is a file name like any other.
    if (optionsEnded || text.size() < 2 || text[0] != '-') {
      parsed.options.files.push_back(argument);
    } else if (text == "--") {
      optionsEnded = true;
    } else if (text == "--help") {
      return Only(Action::Help);
    } else if (text == "--version") {
      return Only(Action::Version);
    } else if (!ApplyOption(text, parsed.options)) {
      return Only(Action::UsageError, std::string(kUnknownOption) + " \"" + text + "\"");
    }
  }
  if (parsed.options.files.empty()) return Only(Action::UsageError, kNoFile);
  return parsed;
}
