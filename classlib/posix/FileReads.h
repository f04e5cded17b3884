// The plain reads and the refusals that reading from the end shares with its batched form.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>

#include "classlib/ReadFromEnd.h"

// Why a file of this mode is not read, or 0 for a regular file, the only kind that is: a folder
// is EISDIR, anything else ENOTSUP.
int RefusalOf(mode_t mode);

// Reads from the file position; 0 at the end. Raises EFOpenError naming the path.
std::size_t ReadSomeOf(int fd, std::span<char> into, const std::filesystem::path& path);

// Reads at the offset until the span is full or the file ends, and returns the count. Raises
// EFOpenError naming the path.
std::size_t ReadAllAt(int fd, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path);

// Reads the opened file from its end with plain calls, as ReadFilesFromEnd does.
void ReadOpenedFile(std::size_t index, const std::filesystem::path& path, int fd,
                    std::uint64_t size, FromEndConsumer& consumer);
