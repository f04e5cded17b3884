// Paths in the forms that no length limit applies to, with every name as the file system stores it.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Where relative paths start: the process's current folder, and another drive's own current
// folder (empty when the drive has none).
struct CurrentFolders {
  std::wstring process;
  std::function<std::wstring(wchar_t drive)> ofDrive;
};

// The path made absolute in its extended-length form, \\?\C:\... or \\?\UNC\server\share\...,
// which the system takes whole. Only "." and ".." and slashes are resolved: a name keeps its
// trailing dots and spaces, and con.ogf in a folder is a file. A path that is a device name alone
// (NUL, CON) becomes the device's path \\.\NUL; a \\?\ or \\.\ path, or one that cannot be made
// absolute, stays as given.
std::wstring ExtendedLengthPath(const std::filesystem::path& path, const CurrentFolders& current);

// The same, from this process's current folders.
std::wstring ExtendedLengthPath(const std::filesystem::path& path);

// Whether the system path (as ExtendedLengthPath makes it) is a device itself, \\.\NUL or
// \\.\COM1, rather than a file below one.
bool IsDevicePath(std::wstring_view systemPath);

// The same path as the kernel names it (\??\C:\...), the form that a rename by handle takes.
std::wstring KernelPath(const std::filesystem::path& path);
