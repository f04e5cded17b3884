#include "engine/win32/InputFile.h"

#include <string>
#include <utility>

#include "engine/FileError.h"
#include "engine/win32/LongPath.h"
#include "engine/win32/OpenInFolder.h"

namespace {

// The system has no text of its own that says so: opening a folder as a file is "access denied".
constexpr char kFolderReason[] = "Is a folder";

// Whatever is opened, only a file on a disk is read: a device, a console or a pipe reads as
// empty, endlessly or only when written to.
void RefuseIfNoDiskFile(HANDLE file, const std::filesystem::path& fileName) {
  if (::GetFileType(file) != FILE_TYPE_DISK) throw FileFailure(NotRegularFileError(fileName));
}

}  // namespace

FileError FolderError(const std::filesystem::path& fileName) {
  return FoundFileError(fileName, FileError::Kind::kFolder, kFolderReason);
}

FileError SwappedForLinkError(const std::filesystem::path& path) {
  return SystemFileError(path, ERROR_CANT_RESOLVE_FILENAME);
}

bool IsSystemFolder(const std::wstring& systemPath) {
  const DWORD attributes = ::GetFileAttributesW(systemPath.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

UniqueHandle OpenInputFile(const std::filesystem::path& fileName) {
  const std::wstring systemPath = ExtendedLengthPath(fileName);
  // Refused before any open: opening a port can act on it, and a console's open fails with a
  // reason of its own.
  if (IsDevicePath(systemPath)) throw FileFailure(NotRegularFileError(fileName));
  UniqueHandle file = OwnFile(::CreateFileW(systemPath.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && IsSystemFolder(systemPath))
      throw FileFailure(FolderError(fileName));
    throw FileFailure(SystemFileError(fileName, static_cast<int>(error)));
  }
  RefuseIfNoDiskFile(file.get(), fileName);
  return file;
}

// Wine opens a Unix symbolic link's target and shows no link on the handle, where the file's
// number differs from the listed one; so does a file saved anew since the listing (see
// IsNameInFolder).
UniqueHandle OpenInputFileIn(HANDLE folder, std::wstring_view name, bool listedRegular,
                             std::uint64_t listedId, const std::filesystem::path& fileName) {
  constexpr ULONG kFileOnly = FILE_NON_DIRECTORY_FILE;
  if (!listedRegular) {
    UniqueHandle file = OpenInFolder(folder, name, GENERIC_READ, kFileOnly, fileName);
    RefuseIfNoDiskFile(file.get(), fileName);
    return file;
  }
  OpenedInFolder opened = OpenWithoutLink(folder, name, GENERIC_READ, kFileOnly, fileName);
  RefuseIfNoDiskFile(opened.handle.get(), fileName);
  if (listedId != 0 && opened.kind.id != listedId &&
      !IsNameInFolder(opened.handle.get(), folder, name))
    throw FileFailure(SwappedForLinkError(fileName));
  return std::move(opened.handle);
}
