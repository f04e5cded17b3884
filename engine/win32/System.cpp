#include <algorithm>
#include <memory>
#include <string>

#include "classes/SysUtils.h"
#include "engine/win32/Handles.h"
#include "engine/win32/WideText.h"
#include "engine/win32/Win32.h"

const std::filesystem::path::value_type PathDelim = L'\\';
const std::filesystem::path::value_type* const DirectoryDelimiters = L"\\:";

std::string SysErrorMessage(int code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreer> owner(text);
  if (length == 0) return "System error " + std::to_string(code);
  return Narrow({text, length});
}

int OutOfMemoryErrorCode() {
  return ERROR_NOT_ENOUGH_MEMORY;
}

std::optional<std::uint64_t> AvailableMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return std::nullopt;
  // Free address space, and what may still be committed against memory and the page file.
  return std::min(status.ullAvailVirtual, status.ullAvailPageFile);
}

std::filesystem::path ExeName() {
  // The buffer grows until the whole path fits; long paths exceed MAX_PATH.
  for (std::wstring buffer(MAX_PATH, L'\0');; buffer.resize(buffer.size() * 2)) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length < buffer.size()) return buffer.substr(0, length);
  }
}
