// The reads that the whole-file reading, reading from the end and standard input share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/FileIO.h"
#include "engine/common/Steadiness.h"
#include "platform/win32/Win32.h"

// ReadFile and WriteFile take a 32-bit count: the most that one call moves.
inline constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

// One ReadFile into the span, at the offset or onwards from the file position without one;
// 0 at the end. Raises FileFailure naming the path.
std::size_t ReadFileOnce(HANDLE file, std::span<char> into, OVERLAPPED* at,
                         const std::filesystem::path& path);

// Reads at the offset until the span is full or the file ends, and returns the count. Raises
// FileFailure naming the path.
std::size_t ReadAllAt(HANDLE file, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path);

// The opened file's size and change time now. Raises FileFailure naming the path.
FileStamp CurrentStamp(HANDLE file, const std::filesystem::path& path);
