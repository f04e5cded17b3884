// Paths in the forms that no length limit applies to.
#pragma once

#include <filesystem>
#include <string>

// The path made absolute in its extended-length form, \\?\C:\... or \\?\UNC\server\share\...,
// which the system takes whole. A device path, or one that cannot be made absolute, stays as given.
std::wstring ExtendedLengthPath(const std::filesystem::path& path);

// The same path as the kernel names it (\??\C:\...), the form that a rename by handle takes.
std::wstring KernelPath(const std::filesystem::path& path);
