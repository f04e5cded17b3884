/*
 * Reads files for a consumer that takes them from their end. Each file is opened in turn and
 * handed to ReadOpenedFile with its size and two ways of reading: a full read at an offset and a
 * single read onwards from the file position. A failed size query or read is thrown as EFOpenError
 * with the system's text.
 */
#include "classlib/ReadFromEnd.h"

#include <algorithm>
#include <cstdint>

#include "classlib/SysUtils.h"
#include "classlib/common/BackwardReading.h"
#include "classlib/win32/InputFile.h"
#include "classlib/win32/Win32.h"

namespace {

// ReadFile takes a 32-bit count.
constexpr std::size_t kMaxRead = std::size_t{1} << 30;

EFOpenError LastError(const std::filesystem::path& path) {
  return EFOpenError(path, SysErrorMessage(::GetLastError()));
}

std::uint64_t SizeOf(HANDLE file, const std::filesystem::path& path) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(file, &size)) throw LastError(path);
  return static_cast<std::uint64_t>(size.QuadPart);
}

// One ReadFile at the offset, or onwards from the file position without one; 0 at the end.
std::size_t ReadOnce(HANDLE file, std::span<char> into, OVERLAPPED* at,
                     const std::filesystem::path& path) {
  DWORD got = 0;
  // Uncapped, a span of exactly 4 GiB would become a count of 0, and the read would look like the
  // end of the file.
  const auto count = static_cast<DWORD>(std::min(into.size(), kMaxRead));
  if (::ReadFile(file, into.data(), count, &got, at)) return got;
  // A read at an offset past the end can fail with this code, while one from the file position
  // succeeds with 0 bytes; both come back as 0.
  if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
  throw LastError(path);
}

// Reads at the offset until the span is full or the file ends.
std::size_t ReadAllAt(HANDLE file, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path) {
  std::size_t done = 0;
  while (done < into.size()) {
    OVERLAPPED at{};
    // The 64-bit offset is split in two: 0x100000010 gives Offset 0x10 and OffsetHigh 1. Adding
    // done resumes after a short read.
    at.Offset = static_cast<DWORD>(offset + done);
    at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
    const std::size_t got = ReadOnce(file, into.subspan(done), &at, path);
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace

void ReadFilesFromEnd(std::span<const std::filesystem::path> files, FromEndConsumer& consumer) {
  for (std::size_t index = 0; index < files.size(); ++index) {
    const std::filesystem::path& path = files[index];
    ReadAndEnd(index, path, consumer, [&] {
      // Owned by this lambda, so the handle closes before the next file, also on an exception.
      const UniqueHandle file = OpenInputFile(path);
      ReadOpenedFile(
          index, path, SizeOf(file.get(), path),
          [&](std::uint64_t offset, std::span<char> into) {
            return ReadAllAt(file.get(), offset, into, path);
          },
          [&](std::span<char> into) { return ReadOnce(file.get(), into, nullptr, path); },
          consumer);
    });
  }
}
