#include "engine/win32/LongPath.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/win32/WideText.h"
#include "platform/win32/Win32.h"

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";

// The names that stand for a device wherever they are given alone.
constexpr std::array<std::wstring_view, 24> kDeviceNames = {
    L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3",   L"COM4",
    L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2",   L"LPT3",
    L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9", L"CONIN$", L"CONOUT$"};

bool IsSlash(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool HasDrive(std::wstring_view path) {
  const wchar_t letter = path.empty() ? L'\0' : static_cast<wchar_t>(path[0] | 0x20);
  return path.size() >= 2 && letter >= L'a' && letter <= L'z' && path[1] == L':';
}

bool SameLetter(wchar_t a, wchar_t b) {
  return (a | 0x20) == (b | 0x20);
}

// A device's name alone, in any case.
bool IsDeviceName(std::wstring_view path) {
  for (const std::wstring_view device : kDeviceNames) {
    if (path.size() == device.size() &&
        std::equal(path.begin(), path.end(), device.begin(),
                   [](wchar_t a, wchar_t b) { return a == b || (a < 0x80 && SameLetter(a, b)); }))
      return true;
  }
  return false;
}

// An absolute path as the root that ".." never climbs above ("C:" or "\\server\share") and the
// names below it.
struct RootedPath {
  std::wstring root;
  bool onShare = false;
  std::vector<std::wstring> names;
};

// Adds the names of a path, taking "." and ".." as the folders they stand for.
void Append(RootedPath& path, std::wstring_view rest) {
  while (!rest.empty()) {
    std::size_t end = 0;
    while (end < rest.size() && !IsSlash(rest[end])) ++end;
    const std::wstring_view name = rest.substr(0, end);
    rest.remove_prefix(end < rest.size() ? end + 1 : end);
    if (name.empty() || name == L".") continue;
    if (name != L"..") {
      path.names.emplace_back(name);
    } else if (!path.names.empty()) {
      path.names.pop_back();
    }
  }
}

// Where the name that starts at the position ends.
std::size_t Segment(std::wstring_view path, std::size_t start) {
  std::size_t end = std::min(start, path.size());
  while (end < path.size() && !IsSlash(path[end])) ++end;
  return end;
}

// C:\..., \\server\share\... or either's extended-length form; none for any other path.
std::optional<RootedPath> SplitAbsolute(std::wstring_view path) {
  RootedPath split;
  if (path.starts_with(kExtendedUncPrefix)) {
    path.remove_prefix(kExtendedUncPrefix.size());
    split.onShare = true;
  } else if (path.starts_with(kExtendedPrefix)) {
    path.remove_prefix(kExtendedPrefix.size());
  } else if (path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1])) {
    path.remove_prefix(2);
    split.onShare = true;
  }
  if (split.onShare) {
    const std::size_t server = Segment(path, 0);
    const std::size_t share = Segment(path, server + 1);
    if (server == 0 || server >= path.size() || share == server + 1) return std::nullopt;
    split.root = L"\\\\" + std::wstring(path.substr(0, share));
    split.root[2 + server] = L'\\';
    Append(split, path.substr(std::min(share + 1, path.size())));
    return split;
  }
  if (!HasDrive(path) || path.size() < 3 || !IsSlash(path[2])) return std::nullopt;
  split.root = path.substr(0, 2);
  Append(split, path.substr(3));
  return split;
}

std::wstring DriveFolder(wchar_t drive, const CurrentFolders& current) {
  const std::optional<RootedPath> process = SplitAbsolute(current.process);
  if (process && !process->onShare && SameLetter(process->root[0], drive)) return current.process;
  std::wstring folder = current.ofDrive ? current.ofDrive(drive) : std::wstring();
  return folder.empty() ? std::wstring{drive, L':', L'\\'} : folder;
}

// The absolute path that a relative one stands for: on the current drive (\x), on a drive from
// that drive's current folder (C:x), or from the current folder (x).
std::optional<RootedPath> Absolute(std::wstring_view given, const CurrentFolders& current) {
  std::optional<RootedPath> whole = SplitAbsolute(given);
  if (whole || (given.size() >= 2 && IsSlash(given[0]) && IsSlash(given[1]))) return whole;
  std::optional<RootedPath> base;
  if (HasDrive(given)) {
    base = SplitAbsolute(DriveFolder(given[0], current));
    given.remove_prefix(2);
  } else {
    base = SplitAbsolute(current.process);
    if (base && !given.empty() && IsSlash(given[0])) base->names.clear();
  }
  if (base) Append(*base, given);
  return base;
}

std::wstring ExtendedForm(const RootedPath& path) {
  std::wstring form(path.onShare ? kExtendedUncPrefix : kExtendedPrefix);
  form += path.onShare ? path.root.substr(2) : path.root;
  form += L'\\';
  for (std::size_t i = 0; i < path.names.size(); ++i) {
    if (i > 0) form += L'\\';
    form += path.names[i];
  }
  return form;
}

std::wstring Variable(const std::wstring& name) {
  return SystemText([&](wchar_t* buffer, DWORD size) {
    return ::GetEnvironmentVariableW(name.c_str(), buffer, size);
  });
}

// The folder that the process works in, as the system keeps it.
CurrentFolders ProcessFolders() {
  const std::wstring folder =
      SystemText([](wchar_t* buffer, DWORD size) { return ::GetCurrentDirectoryW(size, buffer); });
  // Windows keeps each other drive's current folder in a variable named "=C:".
  return {folder, [](wchar_t drive) { return Variable(std::wstring{L'=', drive, L':'}); }};
}

}  // namespace

std::wstring ExtendedLengthPath(const std::filesystem::path& path, const CurrentFolders& current) {
  const std::wstring& given = path.native();
  if (given.empty() || given.starts_with(kExtendedPrefix)) return given;
  if (given.size() >= 4 && IsSlash(given[0]) && IsSlash(given[1]) &&
      (given[2] == L'.' || given[2] == L'?') && IsSlash(given[3]))
    return given;  // a device's path
  const std::wstring_view device =
      given.ends_with(L':') ? std::wstring_view(given).substr(0, given.size() - 1) : given;
  if (IsDeviceName(device)) return std::wstring(kDevicePrefix) + std::wstring(device);
  const std::optional<RootedPath> full = Absolute(given, current);
  return full ? ExtendedForm(*full) : given;
}

std::wstring ExtendedLengthPath(const std::filesystem::path& path) {
  return ExtendedLengthPath(path, ProcessFolders());
}

bool IsDevicePath(std::wstring_view systemPath) {
  if (!systemPath.starts_with(kDevicePrefix)) return false;
  systemPath.remove_prefix(kDevicePrefix.size());
  return !systemPath.empty() && std::none_of(systemPath.begin(), systemPath.end(), IsSlash);
}

std::wstring KernelPath(const std::filesystem::path& path) {
  std::wstring name = ExtendedLengthPath(path);
  if (name.starts_with(kExtendedPrefix)) name[1] = L'?';
  return name;
}
