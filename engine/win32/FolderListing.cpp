#include "engine/FolderListing.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileError.h"
#include "engine/win32/EntryKind.h"
#include "engine/win32/FolderHandle.h"
#include "engine/win32/InputFile.h"
#include "engine/win32/LongPath.h"
#include "engine/win32/OpenInFolder.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

namespace {

namespace fs = std::filesystem;

constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE;

// Entries come a buffer at a time; each entry is 8-byte aligned in it.
constexpr std::size_t kListingWords = 8192;

FileFailure Failure(const fs::path& path, DWORD error) {
  return FileFailure(SystemFileError(path, static_cast<int>(error)));
}

FolderEntry EntryOf(const FILE_ID_BOTH_DIR_INFO& listed) {
  // A reparse point's tag stands where the size of extended attributes would.
  const DWORD tag = (listed.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? listed.EaSize : 0;
  FolderEntry entry{std::wstring(listed.FileName, listed.FileNameLength / sizeof(wchar_t)),
                    KindOf(listed.FileAttributes, tag)};
  entry.listedRegular = entry.kind == FolderEntry::Kind::kFile &&
                        (listed.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  entry.id = static_cast<std::uint64_t>(listed.FileId.QuadPart);
  return entry;
}

// Adds the entries of one buffer but "." and "..".
void AddEntries(const std::vector<std::uint64_t>& buffer, std::vector<FolderEntry>& entries) {
  const auto* at = reinterpret_cast<const char*>(buffer.data());
  for (;;) {
    const auto& listed = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(at);
    const std::wstring_view name(listed.FileName, listed.FileNameLength / sizeof(wchar_t));
    if (name != L"." && name != L"..") entries.push_back(EntryOf(listed));
    if (listed.NextEntryOffset == 0) return;
    at += listed.NextEntryOffset;
  }
}

}  // namespace

bool IsFolder(const fs::path& path) {
  return IsSystemFolder(ExtendedLengthPath(path));
}

// The folder named is opened as the user named it, through a link too, as on Linux; a handle of
// any file is refused.
OpenFolder::OpenFolder(const fs::path& path) : path_(path), handle_(std::make_unique<Handle>()) {
  const std::wstring systemPath = ExtendedLengthPath(path.empty() ? fs::path(L".") : path);
  handle_->folder = OwnFile(::CreateFileW(
      systemPath.c_str(), kFolderAccess, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!handle_->folder) throw Failure(path_, ::GetLastError());
  if ((KindOfOpened(handle_->folder.get(), path_).attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
    throw Failure(path_, ERROR_DIRECTORY);
}

// Wine opens a Unix symbolic link's target and shows no link on its handle; the listing's number
// for the folder, and then the final path, tell the target apart.
OpenFolder::OpenFolder(const OpenFolder& parent, const FolderEntry& entry)
    : path_(parent.path_ / entry.name), handle_(std::make_unique<Handle>()) {
  const HANDLE folder = parent.handle_->folder.get();
  OpenedInFolder opened =
      OpenWithoutLink(folder, entry.name, kFolderAccess, FILE_DIRECTORY_FILE, path_);
  if (entry.id != 0 && opened.kind.id != entry.id &&
      !IsNameInFolder(opened.handle.get(), folder, entry.name))
    throw FileFailure(SwappedForLinkError(path_));
  handle_->folder = std::move(opened.handle);
}

OpenFolder::OpenFolder(OpenFolder&&) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&&) noexcept = default;
OpenFolder::~OpenFolder() = default;

// Listed through the handle from its start, a buffer at a time. A drive's root, which holds no
// "." or "..", may have no entry at all.
std::vector<FolderEntry> OpenFolder::Entries() const {
  std::vector<std::uint64_t> buffer(kListingWords);
  std::vector<FolderEntry> entries;
  FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!::GetFileInformationByHandleEx(handle_->folder.get(), next, buffer.data(),
                                        static_cast<DWORD>(buffer.size() * sizeof buffer[0]))) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_NO_MORE_FILES) return entries;
      if (error == ERROR_FILE_NOT_FOUND && next == FileIdBothDirectoryRestartInfo) return entries;
      throw Failure(path_, error);
    }
    next = FileIdBothDirectoryInfo;
    AddEntries(buffer, entries);
  }
}
