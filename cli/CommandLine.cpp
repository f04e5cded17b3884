#include "cli/CommandLine.h"

#include <string_view>

#include "cli/Texts.h"

namespace {

using Action = ParsedCommandLine::Action;

#ifdef _WIN32
constexpr bool kSlashQuestionMarkIsHelp = true;  // no file can be named "?" there
#else
constexpr bool kSlashQuestionMarkIsHelp = false;
#endif

struct Option {
  char letter;
  std::string_view name;
};

// Every option, by its letter and its long name.
constexpr Option kNull{'0', "--null"};
constexpr Option kRecursive{'r', "--recursive"};
constexpr Option kCount{'c', "--count"};
constexpr Option kFilesWithNames{'l', "--files-with-names"};
constexpr Option kFilesWithoutNames{'L', "--files-without-names"};
constexpr Option kHelp{'h', "--help"};
constexpr Option kVersion{'V', "--version"};

class Parser {
 public:
  // Takes one option, given by letter or by long name; false if it is none of them.
  bool Apply(char letter, std::string_view name) {
    const auto is = [&](const Option& option) {
      return letter == option.letter || name == option.name;
    };
    if (is(kNull)) {
      parsed_.options.nulls = true;
    } else if (is(kRecursive)) {
      parsed_.options.recursive = true;
    } else if (is(kCount)) {
      SetMode(OutputMode::Count);
    } else if (is(kFilesWithNames)) {
      SetMode(OutputMode::FilesWithNames);
    } else if (is(kFilesWithoutNames)) {
      SetMode(OutputMode::FilesWithoutNames);
    } else if (is(kHelp)) {
      Finish(Action::Help);
    } else if (is(kVersion)) {
      Finish(Action::Version);
    } else {
      return false;
    }
    return true;
  }

  void AddFile(const CommandLineArgument& argument) { parsed_.options.files.push_back(argument); }

  void Refuse(std::string message) {
    Finish(Action::UsageError);
    parsed_.usageError = std::move(message);
  }

  bool Finished() const { return finished_; }

  ParsedCommandLine Result() {
    if (!finished_ && parsed_.options.files.empty() && !parsed_.options.recursive) Refuse(kNoFile);
    if (parsed_.action != Action::Run) return {parsed_.action, {}, parsed_.usageError};
    return std::move(parsed_);
  }

 private:
  void SetMode(OutputMode mode) {
    if (modeSet_ && parsed_.options.mode != mode) return Refuse(kModesExcludeEachOther);
    parsed_.options.mode = mode;
    modeSet_ = true;
  }

  // Help, version and usage errors end the parsing: the first of them is what is done.
  void Finish(Action action) {
    parsed_.action = action;
    finished_ = true;
  }

  ParsedCommandLine parsed_;
  bool modeSet_ = false;
  bool finished_ = false;
};

// Takes a group of short options such as "-0r", stopping at an unknown letter.
void ApplyShortOptions(std::string_view letters, Parser& parser) {
  for (const char letter : letters) {
    if (parser.Finished()) return;
    if (!parser.Apply(letter, {})) parser.Refuse(std::string(kUnknownOption) + " -" + letter);
  }
}

void ApplyOption(const std::string& text, Parser& parser) {
  if (!text.starts_with("--")) return ApplyShortOptions(std::string_view(text).substr(1), parser);
  if (!parser.Apply('\0', text)) parser.Refuse(std::string(kUnknownOption) + " " + text);
}

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments) {
  Parser parser;
  bool optionsEnded = false;
  for (const CommandLineArgument& argument : arguments) {
    if (parser.Finished()) break;
    const std::string& text = argument.text;
    if (optionsEnded || text.size() < 2 || text[0] != '-') {
      if (kSlashQuestionMarkIsHelp && !optionsEnded && text == "/?") {
        parser.Apply(kHelp.letter, {});
      } else {
        parser.AddFile(argument);
      }
    } else if (text == "--") {
      optionsEnded = true;
    } else {
      ApplyOption(text, parser);
    }
  }
  return parser.Result();
}
