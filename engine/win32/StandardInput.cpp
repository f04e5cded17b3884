#include <algorithm>

#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/common/StreamReading.h"
#include "engine/win32/FileReads.h"

namespace {

// Reads the handle to its end; a pipe or a console reports no size, so the buffer grows as the
// bytes come.
FileContent ReadAll(HANDLE input, const std::filesystem::path& shownName) {
  return ReadStream(shownName, [&](std::span<char> into) {
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(into.size(), kMaxChunk));
    if (::ReadFile(input, into.data(), chunk, &got, nullptr)) return std::size_t{got};
    const DWORD error = ::GetLastError();
    if (error == ERROR_BROKEN_PIPE) return std::size_t{0};  // the writer closed the pipe: its end
    throw FileFailure(SystemFileError(shownName, static_cast<int>(error)));
  });
}

}  // namespace

FileResult<FileContent> ReadStandardInput(const std::filesystem::path& shownName) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  // A program started without standard input has no handle there, which is no empty input.
  if (input == nullptr || input == INVALID_HANDLE_VALUE)
    return SystemFileError(shownName, ERROR_INVALID_HANDLE);
  return ResultOf(shownName, [&] { return ReadAll(input, shownName); });
}
