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

namespace {

// An existing file is refused as creating it anew would refuse it: a folder, a file marked
// read-only, hidden or system, or one that another program holds open.
void CheckReplaceable(const std::filesystem::path& fileName) {
  const DWORD attributes = ::GetFileAttributesW(fileName.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // missing: created anew
  constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if ((attributes & kRefused) != 0)
    throw EFCreateError(fileName, SysErrorMessage(ERROR_ACCESS_DENIED));
  const UniqueHandle probe = OwnFile(::CreateFileW(fileName.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe) throw EFCreateError(fileName, SysErrorMessage(::GetLastError()));
}

// A new file beside the target; deleted again unless Commit() moves it into the target's place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target) : target_(target) {
    static unsigned counter = 0;
    for (int attempt = 0; !file_ && attempt < 100; ++attempt) {
      path_ = target.native() + L"." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
              std::to_wstring(++counter) + L".tmp";
      file_ = OwnFile(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
      if (!file_ && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) {
      const DWORD error = ::GetLastError();
      path_.clear();
      throw EFCreateError(target, SysErrorMessage(error));
    }
  }
  ~TemporaryFile() {
    file_.reset();
    if (!path_.empty()) ::DeleteFileW(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::span<const char> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
      DWORD put = 0;
      const auto chunk = static_cast<DWORD>(std::min(bytes.size() - done, kMaxChunk));
      if (!::WriteFile(file_.get(), bytes.data() + done, chunk, &put, nullptr) || put == 0)
        throw EWriteError();
      done += put;
    }
    if (!::FlushFileBuffers(file_.get()) || !::CloseHandle(file_.release())) throw EWriteError();
  }

  void Commit() {
    if (!::MoveFileExW(path_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      throw EWriteError();
    path_.clear();
  }

 private:
  std::filesystem::path target_;
  std::wstring path_;  // empty once moved into place
  UniqueHandle file_;
};

}  // namespace

void ReplaceFileContents(const std::filesystem::path& fileName, std::span<const char> bytes) {
  CheckReplaceable(fileName);
  TemporaryFile temporary(fileName);
  temporary.Write(bytes);
  temporary.Commit();
}
