#include "engine/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/FileError.h"
#include "engine/win32/FileReads.h"
#include "engine/win32/Handles.h"
#include "engine/win32/InputFile.h"

namespace {

FileFailure LastError(const std::filesystem::path& path) {
  return FileFailure(SystemFileError(path, static_cast<int>(::GetLastError())));
}

}  // namespace

FileBuffer::FileBuffer(std::size_t capacity)
    : data_(capacity == 0 ? nullptr : new char[capacity]), capacity_(capacity) {}

FileBuffer::~FileBuffer() {
  delete[] data_;
}

std::size_t ReadFileOnce(HANDLE file, std::span<char> into, OVERLAPPED* at,
                         const std::filesystem::path& path) {
  DWORD got = 0;
  const auto count = static_cast<DWORD>(std::min(into.size(), kMaxChunk));
  if (::ReadFile(file, into.data(), count, &got, at)) return got;
  if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
  throw LastError(path);
}

std::size_t ReadAllAt(HANDLE file, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < into.size()) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const std::size_t got = ReadFileOnce(file, into.subspan(done), &at, path);
    if (got == 0) break;
    done += got;
  }
  return done;
}

FileStamp CurrentStamp(HANDLE file, const std::filesystem::path& path) {
  LARGE_INTEGER size{};
  FILE_BASIC_INFO times{};
  if (!::GetFileSizeEx(file, &size) ||
      !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
    throw LastError(path);
  return {static_cast<std::uint64_t>(size.QuadPart), times.ChangeTime.QuadPart};
}

// Change times count 100 ns since 1601, as the system clock's file time does.
std::int64_t StampClockNow() {
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  return static_cast<std::int64_t>((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime);
}

std::int64_t StampTicksPerSecond() {
  return 10000000;
}

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  std::optional<FileContent> content;
  ReadUntilSteady(fileName, [&] {
    content.reset();  // before the next buffer, which is checked for alone
    const UniqueHandle file = OpenInputFile(fileName);
    const FileStamp before = CurrentStamp(file.get(), fileName);
    // A file larger than the address space cannot be held in memory.
    if (before.size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
      throw FileFailure(OutOfMemoryError(fileName));
    const auto readSome = [&](std::span<char> into) {
      return ReadFileOnce(file.get(), into, nullptr, fileName);
    };
    // Pseudo-files report a size of 0 and are read as far as they go.
    if (before.size == 0) {
      content = ReadStream(fileName, readSome);
      return CurrentStamp(file.get(), fileName) == before;
    }
    content = ReadExactly(fileName, static_cast<std::size_t>(before.size), readSome);
    if (!content || CurrentStamp(file.get(), fileName) != before) return false;
    if (!ChangedRecently(before)) return true;
    return ReadsTheSameAgain(fileName, content->Bytes(),
                             [&](std::uint64_t offset, std::span<char> into) {
                               return ReadAllAt(file.get(), offset, into, fileName);
                             }) &&
           CurrentStamp(file.get(), fileName) == before;
  });
  return std::move(*content);
}
