#include "classlib/win32/ConsoleText.h"

#include <algorithm>
#include <string>

namespace {

// Older consoles refuse a single write much larger than this.
constexpr std::size_t kMaxConsoleWrite = std::size_t{8} << 10;

// A chunk of at most kMaxConsoleWrite that does not part a surrogate pair.
std::size_t ChunkLength(std::wstring_view text) {
  std::size_t length = std::min(text.size(), kMaxConsoleWrite);
  if (length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
  return length;
}

// Appends the line's characters in the code page; false, with nothing appended, where the flags
// make bytes that the code page has no character for an error.
bool AppendDecoded(std::string_view line, UINT codePage, DWORD flags, std::wstring& text) {
  const int size = static_cast<int>(line.size());
  const int length = ::MultiByteToWideChar(codePage, flags, line.data(), size, nullptr, 0);
  if (length == 0) return false;
  const std::size_t start = text.size();
  text.resize(start + static_cast<std::size_t>(length));
  ::MultiByteToWideChar(codePage, flags, line.data(), size, text.data() + start, length);
  return true;
}

}  // namespace

std::wstring ConsoleCharacters(std::string_view bytes, UINT otherCodePage) {
  std::wstring text;
  while (!bytes.empty()) {
    const std::size_t end = std::min(bytes.find('\n'), bytes.size() - 1) + 1;
    const std::string_view line = bytes.substr(0, end);
    if (!AppendDecoded(line, CP_UTF8, MB_ERR_INVALID_CHARS, text))
      AppendDecoded(line, otherCodePage, 0, text);
    bytes.remove_prefix(end);
  }
  return text;
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::string_view bytes) {
  const std::wstring text = ConsoleCharacters(bytes, ::GetACP());
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(ChunkLength(rest));
    if (!::WriteConsoleW(console, rest.data(), chunk, &put, nullptr) || put == 0) return false;
    rest.remove_prefix(put);
  }
  return true;
}
