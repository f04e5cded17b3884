#include <algorithm>

#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/common/StreamReading.h"
#include "engine/win32/FileReads.h"

FileContent ReadStandardInput(const std::filesystem::path& shownName) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // A program started without standard input has no handle there, which is no empty input.
  if (input == nullptr || input == INVALID_HANDLE_VALUE)
    throw FileFailure(SystemFileError(shownName, ERROR_INVALID_HANDLE));
  // A pipe or a console reports no size, so the buffer grows as the bytes come.
  return ReadStream(shownName, [&](std::span<char> into) {
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(into.size(), kMaxChunk));
    if (::ReadFile(input, into.data(), chunk, &got, nullptr)) return std::size_t{got};
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE) return std::size_t{0};  // the writer closed the pipe: its end
    throw FileFailure(SystemFileError(shownName, static_cast<int>(error)));
  });
}
