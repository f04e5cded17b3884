/*
 * Builds path forms free of the usual length limit: FullPath makes a path absolute,
 * ExtendedLengthPath puts the prefix for a drive or a share before it, and KernelPath alters that
 * result.
 */
#include "classlib/win32/LongPath.h"

#include "classlib/win32/Win32.h"

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// The absolute form, with its dots resolved and its slashes turned; empty when there is none.
std::wstring FullPath(const std::filesystem::path& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  // The first call counts the terminating null and this one does not, so a length of needed or
  // more means that the path grew in between.
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

}  // namespace

std::wstring ExtendedLengthPath(const std::filesystem::path& path) {
  const std::wstring& given = path.native();
  if (given.starts_with(kExtendedPrefix) || given.starts_with(kDevicePrefix)) return given;
  const std::wstring full = FullPath(path);
  const bool onDrive = full.size() >= 3 && full[1] == L':' && full[2] == L'\\';
  if (onDrive) return std::wstring(kExtendedPrefix) + full;
  const bool onShare = full.starts_with(L"\\\\") && !full.starts_with(kDevicePrefix) &&
                       !full.starts_with(kExtendedPrefix);
  // Dropping one of the two leading backslashes joins the parts: \\server\share becomes
  // \\?\UNC\server\share.
  if (onShare) return std::wstring(kExtendedPrefix) + L"UNC" + full.substr(1);
  return given;
}

std::wstring KernelPath(const std::filesystem::path& path) {
  std::wstring name = ExtendedLengthPath(path);
  if (name.starts_with(kExtendedPrefix)) name[1] = L'?';
  return name;
}
