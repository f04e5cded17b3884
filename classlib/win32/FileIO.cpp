#include "classlib/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "classlib/SysUtils.h"
#include "classlib/win32/Handles.h"
#include "classlib/win32/InputFile.h"
#include "classlib/win32/Win32.h"

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxChunk = 1u << 30;

std::size_t SizeOf(HANDLE file, const std::filesystem::path& fileName) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) throw EFOpenError(fileName, SysErrorMessage(::GetLastError()));
  // A file larger than the address space cannot be held in memory.
  if (static_cast<std::uint64_t>(size.QuadPart) > std::numeric_limits<std::ptrdiff_t>::max())
    throw EFOpenError(fileName, SysErrorMessage(OutOfMemoryErrorCode()));
  return static_cast<std::size_t>(size.QuadPart);
}

}  // namespace

FileBuffer::FileBuffer(std::size_t capacity)
    : data_(capacity == 0 ? nullptr : new char[capacity]), capacity_(capacity) {}

FileBuffer::~FileBuffer() {
  delete[] data_;
}

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  const auto fail = [&](DWORD code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  const UniqueHandle file = OpenInputFile(fileName);
  return ReadToEnd(fileName, SizeOf(file.get(), fileName), [&](std::span<char> into) {
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(into.size(), kMaxChunk));
    if (!::ReadFile(file.get(), into.data(), chunk, &got, nullptr)) throw fail(::GetLastError());
    return std::size_t{got};
  });
}
