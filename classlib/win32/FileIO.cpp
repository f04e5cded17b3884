/*
 * Owns the raw buffers for file contents and reads whole files through Windows handles. Each
 * attempt of ReadWholeFile stamps the opened file, reads it and stamps it again, then tells
 * ReadUntilSteady whether there is content and the stamps agree.
 */
#include "classlib/FileIO.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "classlib/SysUtils.h"
#include "classlib/win32/FileReads.h"
#include "classlib/win32/Handles.h"
#include "classlib/win32/InputFile.h"

namespace {

EFOpenError LastError(const std::filesystem::path& path) {
  return EFOpenError(path, SysErrorMessage(static_cast<int>(::GetLastError())));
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
  // ReadFile takes a 32-bit count, so one call may fill only part of the span; the returned count
  // says how much.
  const auto count = static_cast<DWORD>(std::min(into.size(), kMaxChunk));
  if (::ReadFile(file, into.data(), count, &got, at)) return got;
  // With an offset in the OVERLAPPED, reading at or past the end fails with this code; without
  // one, it succeeds with 0 bytes. Callers see 0 either way.
  if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
  throw LastError(path);
}

FileStamp CurrentStamp(HANDLE file, const std::filesystem::path& path) {
  LARGE_INTEGER size{};
  FILE_BASIC_INFO times{};
  if (!::GetFileSizeEx(file, &size) ||
      !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
    throw LastError(path);
  return {static_cast<std::uint64_t>(size.QuadPart), times.ChangeTime.QuadPart};
}

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  std::optional<FileContent> content;
  ReadUntilSteady(fileName, [&] {
    content.reset();  // before the next buffer, which is checked for alone
    // Opened anew on each attempt, so that a file replaced under the same name is read as it now
    // is.
    const UniqueHandle file = OpenInputFile(fileName);
    const FileStamp before = CurrentStamp(file.get(), fileName);
    // A file larger than the address space cannot be held in memory.
    if (before.size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
      throw OutOfMemoryError(fileName);
    const auto readSome = [&](std::span<char> into) {
      return ReadFileOnce(file.get(), into, nullptr, fileName);
    };
    // Pseudo-files report a size of 0 and are read as far as they go.
    if (before.size == 0) {
      content = ReadStream(fileName, readSome);
    } else {
      content = ReadExactly(fileName, static_cast<std::size_t>(before.size), readSome);
    }
    // Stamped through the same handle, so both stamps describe one file even if the name has since
    // moved to another.
    return content && CurrentStamp(file.get(), fileName) == before;
  });
  return std::move(*content);
}
