#include "cli/CommandLine.h"

#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "cli/Texts.h"

namespace {

using Action = ParsedCommandLine::Action;

#ifdef _WIN32
constexpr bool kSlashQuestionMarkIsHelp = true;  // no file can be named "?" there
#else
constexpr bool kSlashQuestionMarkIsHelp = false;
#endif

// The options that have no letter, past every character's code.
enum : int { kNoFileName = 256, kLineBuffered };

constexpr char kLetters[] = "0rclLHhV";
constexpr option kLongOptions[] = {
    {"null", no_argument, nullptr, '0'},
    {"recursive", no_argument, nullptr, 'r'},
    {"count", no_argument, nullptr, 'c'},
    {"files-with-names", no_argument, nullptr, 'l'},
    {"files-without-names", no_argument, nullptr, 'L'},
    {"with-filename", no_argument, nullptr, 'H'},
    {"no-filename", no_argument, nullptr, kNoFileName},
    {"line-buffered", no_argument, nullptr, kLineBuffered},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};
constexpr std::span<const option> kOptions(kLongOptions, std::size(kLongOptions) - 1);

// The arguments as the C library's parser takes them: one block of NUL-ended texts, so that a
// text that it hands back, wherever it moved it, leads back to its argument by its place.
class ArgumentVector {
 public:
  explicit ArgumentVector(std::span<const CommandLineArgument> arguments) {
    starts_.push_back(AddText(kProgramName));
    bool optionsEnded = false;
    for (const CommandLineArgument& argument : arguments) {
      const bool help = kSlashQuestionMarkIsHelp && !optionsEnded && argument.text == "/?";
      optionsEnded = optionsEnded || argument.text == "--";
      starts_.push_back(AddText(help ? "-h" : argument.text));
    }
    for (const std::size_t start : starts_) pointers_.push_back(block_.data() + start);
    pointers_.push_back(nullptr);
  }

  int Count() const { return static_cast<int>(starts_.size()); }
  char** Pointers() { return pointers_.data(); }

  // The argument whose text the parser left at this place, counted from 0 after the program.
  std::size_t ArgumentAt(int place) const {
    const auto start = static_cast<std::size_t>(pointers_[place] - block_.data());
    return static_cast<std::size_t>(std::lower_bound(starts_.begin(), starts_.end(), start) -
                                    starts_.begin()) -
           1;
  }

 private:
  std::size_t AddText(std::string_view text) {
    const std::size_t start = block_.size();
    block_.append(text);
    block_.push_back('\0');
    return start;
  }

  std::string block_;
  std::vector<std::size_t> starts_;
  std::vector<char*> pointers_;
};

// The long options that a name given after "--" may stand for: itself, or those it begins.
std::vector<std::string_view> Candidates(std::string_view given) {
  given = given.substr(0, given.find('='));
  std::vector<std::string_view> found;
  for (const option& each : kOptions) {
    if (each.name == given) return {each.name};
    if (std::string_view(each.name).starts_with(given)) found.push_back(each.name);
  }
  return found;
}

bool IsOurs(int value) {
  return std::any_of(kOptions.begin(), kOptions.end(),
                     [&](const option& each) { return each.val == value; });
}

// Why the parser refused an option: an unknown letter, or else the long option in that text,
// which is unknown, ambiguous or given a value.
std::string RefusalText(int letter, std::string_view text) {
  if (letter != 0 && !IsOurs(letter))
    return std::string(kUnknownOption) + " -" + static_cast<char>(letter);
  const std::vector<std::string_view> candidates = Candidates(text.substr(2));
  if (candidates.size() == 1) return "--" + std::string(candidates.front()) + " " + kTakesNoValue;
  if (candidates.empty()) return std::string(kUnknownOption) + " " + std::string(text);
  std::string message = std::string(kAmbiguousOption) + " " + std::string(text) + " (";
  for (const std::string_view candidate : candidates) {
    if (candidate != candidates.front()) message += ", ";
    message += "--" + std::string(candidate);
  }
  return message + ")";
}

class Parser {
 public:
  // Takes one option as the C library's parser returns it; false once the parsing is finished.
  bool Apply(int value) {
    NamesOptions& options = parsed_.options;
    switch (value) {
      case '0':
        options.nulls = true;
        break;
      case 'r':
        options.recursive = true;
        break;
      case 'c':
        SetMode(OutputMode::kCount);
        break;
      case 'l':
        SetMode(OutputMode::kFilesWithNames);
        break;
      case 'L':
        SetMode(OutputMode::kFilesWithoutNames);
        break;
      case 'H':
        options.withFileName = true;
        break;
      case kNoFileName:
        options.withFileName = false;
        break;
      case kLineBuffered:
        options.lineBuffered = true;
        break;
      case 'h':
        Ask(Action::kHelp);
        break;
      case 'V':
        Ask(Action::kVersion);
        break;
      default:
        break;
    }
    return parsed_.action != Action::kUsageError;
  }

  void AddFile(const CommandLineArgument& argument) { parsed_.options.files.push_back(argument); }

  // The first refusal is the one told.
  void Refuse(std::string message) {
    if (parsed_.action == Action::kUsageError) return;
    parsed_.action = Action::kUsageError;
    parsed_.usageError = std::move(message);
  }

  ParsedCommandLine Result() {
    if (parsed_.action == Action::kUsageError) return {parsed_.action, {}, parsed_.usageError};
    if (asked_ != Action::kRun) return {asked_, {}, {}};
    return std::move(parsed_);
  }

 private:
  void SetMode(OutputMode mode) {
    if (modeSet_ && parsed_.options.mode != mode) return Refuse(kModesExcludeEachOther);
    parsed_.options.mode = mode;
    modeSet_ = true;
  }

  // Help and version are done only once every option was checked, as a wrong one is refused
  // beside them too; the first of the two asked for is the one done.
  void Ask(Action action) {
    if (asked_ == Action::kRun) asked_ = action;
  }

  ParsedCommandLine parsed_;
  Action asked_ = Action::kRun;
  bool modeSet_ = false;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const CommandLineArgument> arguments) {
  ArgumentVector vector(arguments);
  Parser parser;
  opterr = 0;  // its messages go out through the program's own standard error
  optind = 0;  // starts afresh, at the first argument, on every C library
  for (;;) {
    const int value =
        getopt_long(vector.Count(), vector.Pointers(), kLetters, kLongOptions, nullptr);
    if (value == -1) break;
    if (value == '?') {
      // A refused long option is the one just passed over.
      parser.Refuse(RefusalText(optopt, vector.Pointers()[optind - 1]));
      return parser.Result();
    }
    if (!parser.Apply(value)) return parser.Result();
  }
  // The parser moved the files after the options, in their order.
  for (int place = optind; place < vector.Count(); ++place)
    parser.AddFile(arguments[vector.ArgumentAt(place)]);
  return parser.Result();
}
