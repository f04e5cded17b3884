#include "engine/win32/InputFile.h"

#include <string>

#include "engine/FileError.h"
#include "engine/win32/LongPath.h"

namespace {

// The system has no text of its own that says so: opening a folder as a file is "access denied".
constexpr char kFolderReason[] = "Is a folder";

}  // namespace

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
      throw FileFailure(FoundFileError(fileName, FileError::Kind::kFolder, kFolderReason));
    throw FileFailure(SystemFileError(fileName, static_cast<int>(error)));
  }
  // A device, a console or a pipe reads as empty, endlessly or only when written to.
  if (::GetFileType(file.get()) != FILE_TYPE_DISK) throw FileFailure(NotRegularFileError(fileName));
  return file;
}
