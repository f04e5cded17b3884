#include "classes/SysUtils.h"

#include <limits>
#include <new>

#include "classes/Consts.h"
#include "classes/Format.h"
#include "classes/Testing.h"

namespace {

std::vector<std::filesystem::path>& ProgramArguments() {
  static std::vector<std::filesystem::path> arguments;
  return arguments;
}

// What small requests take before the first look: a small run then reads no system file.
constexpr std::uint64_t kStartingAllowance = std::uint64_t{4} << 20;

// What may still be granted without a look.
std::uint64_t& MemoryCredit() {
  static std::uint64_t credit = kStartingAllowance;
  return credit;
}

}  // namespace

EFCreateError::EFCreateError(const std::filesystem::path& file, std::string_view systemText)
    : EStreamError(FormatText(SFCreateErrorEx, {PathText(file), TrimSystemText(systemText)})) {}

EFOpenError::EFOpenError(const std::filesystem::path& file, std::string_view systemText, Kind kind)
    : EStreamError(FormatText(SFOpenErrorEx, {PathText(file), TrimSystemText(systemText)})),
      reason_(TrimSystemText(systemText)),
      kind_(kind) {}

EWriteError::EWriteError() : EStreamError(SWriteError) {}

EWriteError::EWriteError(const std::filesystem::path& file, std::string_view systemText)
    : EStreamError(FormatText(SFWriteErrorEx, {PathText(file), TrimSystemText(systemText)})) {}

std::string PathText(const std::filesystem::path& path) {
  return NativePathText(path.native());
}

std::string TrimSystemText(std::string_view text) {
  const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '.'; };
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  return std::string(text);
}

void SetProgramArguments(std::vector<std::filesystem::path> arguments) {
  ProgramArguments() = std::move(arguments);
}

int ParamCount() {
  return static_cast<int>(ProgramArguments().size());
}

std::filesystem::path ParamStr(int index) {
  if (index == 0) return ExeName();
  if (index < 0 || index > ParamCount()) return {};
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
  const bool dropDelimiter = last > 0 && text[last] == PathDelim && !isDelimiter(text[last - 1]);
  return text.substr(0, dropDelimiter ? last : last + 1);
}

void CheckMemoryFor(std::uint64_t bytes) {
  // The look costs system calls, and what it found grows stale: a large request always looks.
  constexpr std::uint64_t kAlwaysLook = std::uint64_t{64} << 20;
  std::uint64_t& credit = MemoryCredit();
  if (bytes < kAlwaysLook && bytes <= credit) {
    credit -= bytes;
    return;
  }
  const std::optional<std::uint64_t> available = AvailableMemory();
  if (!available) {
    credit = std::numeric_limits<std::uint64_t>::max();  // the system tells nothing to look at
    return;
  }
  if (bytes > *available) {
    credit = 0;  // memory is short: from now on every request looks
    throw std::bad_alloc();
  }
  // The other half is a margin for what the program takes unchecked, and for other processes.
  credit = (*available - bytes) / 2;
}

void ForgetMemoryLook() {
  MemoryCredit() = kStartingAllowance;
}
