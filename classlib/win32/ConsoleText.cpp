#include "classlib/win32/ConsoleText.h"

#include <algorithm>
#include <string>

#include "classlib/win32/WideText.h"

namespace {

// Older consoles refuse a single write much larger than this.
constexpr std::size_t kMaxChunk = std::size_t{8} << 10;

// A chunk of at most kMaxChunk that does not part a surrogate pair.
std::size_t ChunkLength(std::wstring_view text) {
  std::size_t length = std::min(text.size(), kMaxChunk);
  if (length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
  return length;
}

}  // namespace

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

bool WriteConsoleText(HANDLE console, std::string_view utf8) {
  const std::wstring text = Widen(utf8);
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(ChunkLength(rest));
    if (!::WriteConsoleW(console, rest.data(), chunk, &put, nullptr) || put == 0) return false;
    rest.remove_prefix(put);
  }
  return true;
}
