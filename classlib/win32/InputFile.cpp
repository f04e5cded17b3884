/*
 * Opens an existing file for reading, with a hint to the cache that it will be read from front to
 * back.
 */
#include "classlib/win32/InputFile.h"

#include "classlib/SysUtils.h"

UniqueHandle OpenInputFile(const std::filesystem::path& fileName) {
  UniqueHandle file = OwnFile(::CreateFileW(
      fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!file) throw EFOpenError(fileName, SysErrorMessage(::GetLastError()));
  return file;
}
