#include "engine/FileIO.h"

#include <algorithm>
#include <cstdint>

#include "engine/FileError.h"
#include "engine/common/Steadiness.h"
#include "engine/win32/FileReads.h"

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

// Windows tells no bound on how long it may hold the written pages of a mapped view, as Linux
// does in /proc/sys/vm, so the window stays at the least one.
std::chrono::seconds UnsettledWindow() {
  return kLeastUnsettledWindow;
}
