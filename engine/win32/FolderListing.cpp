#include "engine/FolderListing.h"

#include <string>
#include <string_view>

#include "engine/FileError.h"
#include "engine/win32/EntryKind.h"
#include "engine/win32/InputFile.h"
#include "engine/win32/LongPath.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"

namespace {

namespace fs = std::filesystem;

// Every entry of the folder, through the path's long form: "<folder>\*".
std::wstring SearchPattern(const fs::path& folder) {
  std::wstring pattern = ExtendedLengthPath(folder);
  if (!pattern.ends_with(L'\\')) pattern += L'\\';
  return pattern + L'*';
}

}  // namespace

bool IsFolder(const fs::path& path) {
  return IsSystemFolder(ExtendedLengthPath(path));
}

// Nothing is held open: each listing goes through the folder's long path.
struct OpenFolder::Handle {};

OpenFolder::OpenFolder(const fs::path& path) : path_(path) {}
OpenFolder::OpenFolder(const OpenFolder& parent, const FolderEntry& entry)
    : path_(parent.path_ / entry.name) {}
OpenFolder::OpenFolder(OpenFolder&&) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&&) noexcept = default;
OpenFolder::~OpenFolder() = default;

std::vector<FolderEntry> OpenFolder::Entries() const {
  const fs::path& folder = path_.empty() ? fs::path(L".") : path_;
  const auto fail = [&](DWORD error) {
    return FileFailure(SystemFileError(folder, static_cast<int>(error)));
  };
  WIN32_FIND_DATAW found{};
  const HANDLE first = ::FindFirstFileExW(SearchPattern(folder).c_str(), FindExInfoBasic, &found,
                                          FindExSearchNameMatch, nullptr, 0);
  if (first == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND && IsSystemFolder(ExtendedLengthPath(folder)))
      return {};  // an empty drive root
    throw fail(error);
  }
  const UniqueFind search(first);
  std::vector<FolderEntry> entries;
  do {
    const std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") entries.push_back({std::wstring(name), KindOf(found)});
  } while (::FindNextFileW(search.get(), &found));
  if (const DWORD error = ::GetLastError(); error != ERROR_NO_MORE_FILES) throw fail(error);
  return entries;
}
