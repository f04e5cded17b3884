/*
 * Builds the texts of file errors, keeps the program's arguments, takes paths apart and checks
 * large memory requests. A file error joins the path, turned into UTF-8, with the system's reason
 * stripped of its closing dots and blanks. The arguments live in one list for the whole process;
 * until SetProgramArguments fills it, ParamCount gives 0.
 */
#include "classlib/SysUtils.h"

#include <new>

#include "classlib/Consts.h"
#include "classlib/portable/Format.h"

namespace {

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

namespace {

// A template, as only Windows' wide paths need it.
template <class Text>
void AppendUtf8(Text& text, char32_t c) {
  const auto byte = [&text](char32_t bits) { text += static_cast<char>(bits); };
  if (c < 0x80) return byte(c);
  if (c < 0x800) {
    byte(0xC0 | c >> 6);
  } else if (c < 0x10000) {
    // The lead byte holds the top bits and each later byte six more: U+20AC gives E2, 82 and, from
    // the shared last line, AC.
    byte(0xE0 | c >> 12);
    byte(0x80 | (c >> 6 & 0x3F));
  } else {
    byte(0xF0 | c >> 18);
    byte(0x80 | (c >> 12 & 0x3F));
    byte(0x80 | (c >> 6 & 0x3F));
  }
  byte(0x80 | (c & 0x3F));
}

// Native text as UTF-8. Bytes stay as they are; UTF-16 is decoded, and a surrogate without its
// other half, which Windows allows in names, becomes the replacement character.
template <class Char>
std::string Utf8Of(std::basic_string_view<Char> text) {
  if constexpr (sizeof(Char) == 1) {
    return std::string(text.begin(), text.end());
  } else {
    const auto isHigh = [](char32_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    const auto isLow = [](char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    std::string utf8;
    for (std::size_t i = 0; i < text.size(); ++i) {
      char32_t c = static_cast<char32_t>(text[i]);
      if (isHigh(c) && i + 1 < text.size() && isLow(static_cast<char32_t>(text[i + 1]))) {
        // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The ++i consumes the low half, which would otherwise be taken as a lone one
        // next.
        c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
      } else if (isHigh(c) || isLow(c)) {
        c = 0xFFFD;
      }
      AppendUtf8(utf8, c);
    }
    return utf8;
  }
}

}  // namespace

std::string PathText(const std::filesystem::path& path) {
  return Utf8Of(std::basic_string_view<std::filesystem::path::value_type>(path.native()));
}

std::string TrimSystemText(std::string_view text) {
  // The cast keeps bytes of UTF-8 characters, which are negative where char is signed and would be
  // trimmed as if they were control characters.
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
  // Arguments count from 1, as index 0 is the program; an index outside the list gives an empty
  // path.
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
  // The delimiter stays where it is the whole root or follows another one: with "/" as delimiter,
  // "/a/b" gives "/a", but "/b" gives "/" and "/a//b" gives "/a//".
  const bool dropDelimiter = last > 0 && text[last] == PathDelim && !isDelimiter(text[last - 1]);
  return text.substr(0, dropDelimiter ? last : last + 1);
}

void CheckMemoryFor(std::size_t bytes) {
  // Small requests are left to the allocator: the look costs system calls.
  constexpr std::size_t kWorthALook = std::size_t{64} << 20;
  if (bytes < kWorthALook) return;
  const std::optional<std::uint64_t> available = AvailableMemory();
  // A request for exactly what is available passes, and so does one where the system cannot tell.
  if (available && bytes > *available) throw std::bad_alloc();
}
