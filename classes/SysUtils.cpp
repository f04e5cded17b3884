/*
 * Words the file errors and answers for the program's arguments. The error constructors put the
 * path and the trimmed system text into a fixed message. The arguments live in one list, which
 * SetProgramArguments replaces whole and ParamCount and ParamStr read, so until it is called they
 * see none.
 */
#include "classes/SysUtils.h"

#include "classes/Consts.h"
#include "classes/Format.h"

namespace {

// A static inside the function is built at its first use, so callers need not mind the order of
// static initialization.
std::vector<std::filesystem::path>& ProgramArguments() {
  static std::vector<std::filesystem::path> arguments;
  return arguments;
}

}  // namespace

EFCreateError::EFCreateError(const std::filesystem::path& file, std::string_view systemText)
    : EStreamError(FormatText(SFCreateErrorEx, {PathText(file), TrimSystemText(systemText)})) {}

EFOpenError::EFOpenError(const std::filesystem::path& file, std::string_view systemText)
    : EStreamError(FormatText(SFOpenErrorEx, {PathText(file), TrimSystemText(systemText)})) {}

EWriteError::EWriteError() : EStreamError(SWriteError) {}

EWriteError::EWriteError(const std::filesystem::path& file, std::string_view systemText)
    : EStreamError(FormatText(SFWriteErrorEx, {PathText(file), TrimSystemText(systemText)})) {}

void SetProgramArguments(std::vector<std::filesystem::path> arguments) {
  ProgramArguments() = std::move(arguments);
}

int ParamCount() {
  return static_cast<int>(ProgramArguments().size());
}

std::filesystem::path ParamStr(int index) {
  if (index == 0) return ExeName();
  if (index < 0 || index > ParamCount()) return {};
  // The list leaves out the program's own name, so index 1 is element 0.
  return ProgramArguments()[static_cast<std::size_t>(index - 1)];
}

std::filesystem::path ExtractFileDir(const std::filesystem::path& fileName) {
  const auto& text = fileName.native();
  const auto last = text.find_last_of(DirectoryDelimiters);
  if (last == text.npos) return {};
  const auto isDelimiter = [](auto c) {
    return std::char_traits<std::filesystem::path::value_type>::find(
               DirectoryDelimiters,
               std::char_traits<std::filesystem::path::value_type>::length(DirectoryDelimiters),
               c) != nullptr;
  };
  // With '/' as the delimiter, "/a/b" gives "/a", but "/a" keeps its root "/" and "a//b" gives
  // "a//".
  const bool dropDelimiter = last > 0 && text[last] == PathDelim && !isDelimiter(text[last - 1]);
  return text.substr(0, dropDelimiter ? last : last + 1);
}
