#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/win32/FileReads.h"
#include "engine/win32/LongPath.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace {

namespace fs = std::filesystem;

FileFailure CreateFailure(const fs::path& target, DWORD error) {
  return FileFailure(SystemFileError(target, static_cast<int>(error), FileError::Step::kCreate));
}

// An existing file is refused as creating it anew would refuse it: a folder, a file marked
// read-only, hidden or system, or one that another program holds open.
void CheckReplaceable(const fs::path& fileName) {
  const std::wstring systemPath = ExtendedLengthPath(fileName);
  const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;  // missing: created anew
  constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY |
                             FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  if ((attributes & kRefused) != 0) throw CreateFailure(fileName, ERROR_ACCESS_DENIED);
  const UniqueHandle probe = OwnFile(::CreateFileW(systemPath.c_str(), GENERIC_WRITE, 0, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!probe) throw CreateFailure(fileName, ::GetLastError());
}

// The target's folder in its extended-length form, with the backslash that ends it, and its name
// as it is stored.
struct SplitTarget {
  std::wstring folder;
  std::wstring name;
};

SplitTarget Split(const fs::path& target) {
  const std::wstring path = ExtendedLengthPath(target);
  const std::size_t nameStart = path.rfind(L'\\') + 1;
  return {path.substr(0, nameStart), path.substr(nameStart)};
}

// Temporary files are named ".<target's name>.<process>-<serial>.tmp": the leading dot hides
// them where names do, and the pattern is this code's own, so that a later save may sweep them.
std::wstring TemporaryPrefix(const SplitTarget& target) {
  return L"." + target.name + L".";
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

bool MarkForDeletion(HANDLE file, bool deleted) noexcept {
  FILE_DISPOSITION_INFO disposition{deleted};
  return ::SetFileInformationByHandle(file, FileDispositionInfo, &disposition,
                                      sizeof disposition) != FALSE;
}

// Whether the open file is a plain file of one name: not a link, whose target is elsewhere, nor
// a folder, nor a file that another name reaches too.
bool IsPlainFile(HANDLE file) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO standard{};
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      !::GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof tag) ||
      !::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard))
    return false;
  constexpr DWORD kNotPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  return (tag.FileAttributes & kNotPlain) == 0 && tag.ReparseTag == 0 && !standard.Directory &&
         standard.NumberOfLinks == 1;
}

// The path that the system gives an open file or folder: where the handle leads.
std::wstring FinalPath(HANDLE handle) {
  return SystemText([handle](wchar_t* buffer, DWORD size) {
    return ::GetFinalPathNameByHandleW(handle, buffer, size, 0);
  });
}

// Deletes the leftover through a handle that nobody else may share, once it is seen to be a plain
// file under the name that the sweep found: a file that another program holds open, even one that
// lets others delete it, stays, and so does the target of a link that the system followed.
void DeleteLeftover(const std::wstring& path, const std::wstring& finalPath) {
  const UniqueHandle file =
      OwnFile(::CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (file && IsPlainFile(file.get()) && FinalPath(file.get()) == finalPath)
    MarkForDeletion(file.get(), true);
}

// Deletes what saves that were killed before their rename left beside the target.
void SweepLeftovers(const fs::path& target) {
  const SplitTarget split = Split(target);
  const std::wstring prefix = TemporaryPrefix(split);
  const UniqueHandle folder =
      OwnFile(::CreateFileW(split.folder.c_str(), FILE_READ_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  std::wstring finalFolder = folder ? FinalPath(folder.get()) : std::wstring();
  if (finalFolder.empty()) return;
  if (!finalFolder.ends_with(L'\\')) finalFolder += L'\\';
  WIN32_FIND_DATAW entry{};
  const HANDLE first = ::FindFirstFileW((split.folder + prefix + L"*.tmp").c_str(), &entry);
  if (first == INVALID_HANDLE_VALUE) return;
  const UniqueFind search(first);
  do {
    if (IsTemporaryName(entry.cFileName, prefix))
      DeleteLeftover(split.folder + entry.cFileName, finalFolder + entry.cFileName);
  } while (::FindNextFileW(search.get(), &entry));
}

// Shows the file again, before it takes the target's name. The times stay as the system keeps them.
bool Unhide(HANDLE file) noexcept {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) return false;
  basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = 0;
  basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
  basic.FileAttributes &= ~FILE_ATTRIBUTE_HIDDEN;
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic) != FALSE;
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
    const SplitTarget split = Split(target);
    const std::wstring prefix = TemporaryPrefix(split);
    for (int attempt = 0; !file_ && attempt < 100; ++attempt) {
      path_ = split.folder + prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" +
              std::to_wstring(++serial) + L".tmp";
      // Hidden until Commit() shows it under the target's name.
      file_ = OwnFile(::CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0,
                                    nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_WRITE_THROUGH, nullptr));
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
      if (!::WriteFile(file_.get(), bytes.data() + done, chunk, &put, nullptr))
        FailWrite(::GetLastError());
      if (put == 0) FailWrite(ERROR_DISK_FULL);  // a disk file takes no byte only when full
      done += put;
    }
    if (!::FlushFileBuffers(file_.get())) FailWrite(::GetLastError());
  }

  void Commit() {
    if (!Unhide(file_.get()) || !MarkForDeletion(file_.get(), false) ||
        !RenameOver(file_.get(), target_))
      DeleteAndFail();
    file_.reset();
  }

 private:
  [[noreturn]] void Fail(DWORD error) const { throw CreateFailure(target_, error); }
  [[noreturn]] void FailWrite(DWORD error) const {
    throw FileFailure(SystemFileError(target_, static_cast<int>(error), FileError::Step::kWrite));
  }

  // Through the handle only: a file whose mark did not hold stays, and the next save's sweep
  // removes it once it has opened and checked it.
  void Delete() noexcept {
    MarkForDeletion(file_.get(), true);
    file_.reset();
  }

  // Raises the create error for the failure that just happened, once the file is gone.
  [[noreturn]] void DeleteAndFail() {
    const DWORD error = ::GetLastError();
    Delete();
    Fail(error);
  }

  fs::path target_;
  std::wstring path_;  // extended-length
  UniqueHandle file_;  // closed once renamed
};

void Replace(const fs::path& fileName, std::span<const char> bytes) {
  CheckReplaceable(fileName);
  TemporaryFile temporary(fileName);
  temporary.Write(bytes);
  temporary.Commit();
  SweepLeftovers(fileName);
}

}  // namespace

std::optional<FileError> ReplaceFileContents(const fs::path& fileName,
                                             std::span<const char> bytes) {
  // Running out of memory leaves the old file in place: the new file was not made.
  return FailureOf(
      fileName, [&] { Replace(fileName, bytes); }, FileError::Step::kCreate);
}
