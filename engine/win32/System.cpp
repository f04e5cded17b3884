#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "engine/FileError.h"
#include "engine/Memory.h"
#include "engine/System.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

const std::filesystem::path::value_type kPathDelimiter = L'\\';
const std::filesystem::path::value_type* const kDirectoryDelimiters = L"\\:";

std::string SystemErrorText(int code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owner(text);
  if (length == 0) return "System error " + std::to_string(code);
  return Narrow({text, length});
}

// The conversion puts the replacement character for a lone surrogate, which names may hold.
std::string NativePathText(const std::filesystem::path::string_type& path) {
  return Narrow(path);
}

int OutOfMemoryErrorCode() {
  return ERROR_NOT_ENOUGH_MEMORY;
}

// A folder opened as a file is ERROR_ACCESS_DENIED too: the open tells it apart where it happens.
FileError::Kind KindOfSystemCode(int code) {
  switch (static_cast<DWORD>(code)) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FileError::Kind::kNotFound;
    case ERROR_ACCESS_DENIED:
      return FileError::Kind::kNoAccess;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return FileError::Kind::kOutOfMemory;
    case ERROR_TOO_MANY_OPEN_FILES:
      return FileError::Kind::kTooManyOpenFiles;
    default:
      return FileError::Kind::kOther;
  }
}

// Handles are limited only by memory, which is checked on its own.
OpenFileRoom OpenFilesLeft() {
  constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  return {kNoLimit, kNoLimit};
}

std::optional<std::uint64_t> AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  // Free address space, and what may still be committed against memory and the page file.
  return std::min(status.ullAvailVirtual, status.ullAvailPageFile);
}

std::filesystem::path ProgramPath() {
  // The buffer grows until the whole path fits; long paths exceed MAX_PATH.
  for (std::wstring buffer(MAX_PATH, L'\0');; buffer.resize(buffer.size() * 2)) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) return buffer.substr(0, length);
  }
}
