#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"
#include "classlib/win32/FileReads.h"
#include "classlib/win32/Handles.h"
#include "classlib/win32/LongPath.h"
#include "classlib/win32/Win32.h"

namespace {

namespace fs = std::filesystem;

// An existing file is refused as creating it anew would refuse it: a folder, a file marked
// read-only, hidden or system, or one that another program holds open.
void CheckReplaceable(const fs::path& fileName) {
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

// Temporary files are named ".<target's name>.<process>-<serial>.tmp": the leading dot hides
// them where names do, and the pattern is this code's own, so that a later save may sweep them.
std::wstring TemporaryPrefix(const fs::path& target) {
  return L"." + target.filename().native() + L".";
}

bool IsTemporaryName(std::wstring_view name, std::wstring_view prefix) {
  constexpr std::wstring_view kSuffix = L".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) return false;
  name = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  const auto dash = name.find(L'-');
  const auto digits = [](std::wstring_view part) {
    return !part.empty() &&
           std::all_of(part.begin(), part.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
  };
  return dash != std::wstring_view::npos && digits(name.substr(0, dash)) &&
         digits(name.substr(dash + 1));
}

struct FindCloser {
  void operator()(HANDLE search) const { ::FindClose(search); }
};

// Deletes what saves that were killed before their rename left beside the target. A file that its
// save still holds open cannot be deleted, and stays.
void SweepLeftovers(const fs::path& target) {
  const std::wstring prefix = TemporaryPrefix(target);
  const fs::path folder = target.parent_path();
  WIN32_FIND_DATAW entry{};
  const HANDLE first = ::FindFirstFileW((folder / (prefix + L"*.tmp")).c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  const std::unique_ptr<void, FindCloser> search(first);
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        IsTemporaryName(entry.cFileName, prefix))
      ::DeleteFileW((folder / entry.cFileName).c_str());
  } while (::FindNextFileW(search.get(), &entry));
}

bool MarkForDeletion(HANDLE file, bool deleted) noexcept {
  FILE_DISPOSITION_INFO disposition{deleted};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Renames the open file over the target, which it replaces.
bool RenameOver(HANDLE file, const fs::path& target) {
  const std::wstring name = KernelPath(target);
  const std::size_t nameBytes = name.size() * sizeof(wchar_t);
  // The name runs on past the structure's end; the structure's own one character ends it.
  std::vector<std::byte> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(nameBytes);
  std::memcpy(buffer.data() + offsetof(FILE_RENAME_INFO, FileName), name.data(), nameBytes);
  return ::SetFileInformationByHandle(file, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size())) != FALSE;
}

// A new file beside the target, marked for deletion until Commit() renames it over the target, so
// that the system deletes it when its handle closes, however the program ends.
class TemporaryFile {
 public:
  explicit TemporaryFile(const fs::path& target) : target_(target) {
    static unsigned serial = 0;
    const std::wstring prefix = TemporaryPrefix(target);
    for (int attempt = 0; !file_ && attempt < 100; ++attempt) {
      path_ = target.parent_path() / (prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                      std::to_wstring(++serial) + L".tmp");
      file_ = OwnFile(::CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
      if (!file_ && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (!file_) Fail(::GetLastError());
    if (!MarkForDeletion(file_.get(), true)) DeleteAndFail();
  }
  ~TemporaryFile() {
    if (file_) Delete();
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
    if (!::FlushFileBuffers(file_.get())) throw EWriteError();
  }

  void Commit() {
    if (!MarkForDeletion(file_.get(), false) || !RenameOver(file_.get(), target_)) DeleteAndFail();
    file_.reset();
  }

 private:
  [[noreturn]] void Fail(DWORD error) const {
    throw EFCreateError(target_, SysErrorMessage(static_cast<int>(error)));
  }

  void Delete() noexcept {
    MarkForDeletion(file_.get(), true);
    file_.reset();
    ::DeleteFileW(path_.c_str());  // in case the mark did not hold
  }

  // Raises the create error for the failure that just happened, once the file is gone.
  [[noreturn]] void DeleteAndFail() {
    const DWORD error = ::GetLastError();
    Delete();
    Fail(error);
  }

  fs::path target_;
  fs::path path_;
  UniqueHandle file_;  // closed once renamed
};

}  // namespace

void ReplaceFileContents(const fs::path& fileName, std::span<const char> bytes) {
  CheckReplaceable(fileName);
  TemporaryFile temporary(fileName);
  temporary.Write(bytes);
  temporary.Commit();
  SweepLeftovers(fileName);
}
