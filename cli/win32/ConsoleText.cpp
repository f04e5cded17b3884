#include "cli/win32/ConsoleText.h"

#include <algorithm>

#include "classes/SysUtils.h"

namespace {

// Older consoles refuse a single write much larger than this.
constexpr std::size_t kMaxConsoleWrite = std::size_t{8} << 10;

// The bytes decoded at once: little memory, and few calls.
constexpr std::size_t kPieceBytes = std::size_t{16} << 10;

// Characters gathered before they go to the console.
constexpr std::size_t kBlockCharacters = std::size_t{32} << 10;

// A chunk of at most kMaxConsoleWrite that does not part a surrogate pair.
std::size_t ChunkLength(std::wstring_view text) {
  std::size_t length = std::min(text.size(), kMaxConsoleWrite);
  if (length < text.size() && IS_HIGH_SURROGATE(text[length - 1])) --length;
  return length;
}

// How many of the bytes make the next piece: at most kPieceBytes, and never a character cut in
// two, so that each piece decodes as it would within the whole.
std::size_t PieceLength(std::string_view bytes, UINT codePage) {
  if (bytes.size() <= kPieceBytes) return bytes.size();
  std::size_t end = kPieceBytes;
  if (codePage == CP_UTF8) {
    // A continuation byte belongs to the character before it; four in a row are no character.
    for (int back = 0; back < 3 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80; ++back)
      --end;
    return end;
  }
  // In a double-byte code page, a lead byte and the byte after it are one character.
  std::size_t length = 0;
  while (length < end)
    length += ::IsDBCSLeadByteEx(codePage, static_cast<BYTE>(bytes[length])) ? 2 : 1;
  return length > end ? length - 2 : length;
}

// Runs step on each piece of the bytes; stops at the first that it refuses.
template <typename Step>
bool EachPiece(std::string_view bytes, UINT codePage, const Step& step) {
  while (!bytes.empty()) {
    const std::size_t length = PieceLength(bytes, codePage);
    if (!step(bytes.substr(0, length))) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

bool IsUtf8(std::string_view part) {
  return EachPiece(part, CP_UTF8, [](std::string_view piece) {
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, piece.data(),
                                 static_cast<int>(piece.size()), nullptr, 0) != 0;
  });
}

// False, with the system's error, when the console refuses the characters.
bool WriteConsoleCharacters(HANDLE console, std::wstring_view text) {
  while (!text.empty()) {
    DWORD put = 0;
    const auto chunk = static_cast<DWORD>(ChunkLength(text));
    if (!::WriteConsoleW(console, text.data(), chunk, &put, nullptr)) return false;
    if (put == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    text.remove_prefix(put);
  }
  return true;
}

}  // namespace

void DecodeForConsole(std::string_view part, UINT otherCodePage,
                      const std::function<void(std::wstring_view characters)>& take) {
  const UINT codePage = IsUtf8(part) ? CP_UTF8 : otherCodePage;
  std::wstring characters;
  EachPiece(part, codePage, [&](std::string_view piece) {
    // A byte never makes more than one UTF-16 unit, nor a pair of bytes more than two.
    characters.resize(piece.size());
    const int length =
        ::MultiByteToWideChar(codePage, 0, piece.data(), static_cast<int>(piece.size()),
                              characters.data(), static_cast<int>(characters.size()));
    take({characters.data(), static_cast<std::size_t>(length)});
    return true;
  });
}

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) != 0;
}

void ConsoleStream::Write(std::string_view part) {
  DecodeForConsole(part, ::GetACP(), [this](std::wstring_view characters) {
    text_.append(characters);
    if (text_.size() >= kBlockCharacters) Flush();
  });
}

void ConsoleStream::Flush() {
  const bool written = WriteConsoleCharacters(console_, text_);
  const int error = written ? 0 : static_cast<int>(::GetLastError());
  text_.clear();
  if (!written && reportsFailures_) throw EOutputError(TrimSystemText(SysErrorMessage(error)));
}
