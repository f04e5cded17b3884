// The plain reads and the refusals that reading from the end shares with its batched form.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/common/Steadiness.h"
#include "engine/posix/InputFile.h"

// Runs the call again while a signal cuts it short. Returns what the last run gave, -1 with errno
// set on failure.
template <typename Call>
auto RetryOnSignal(const Call& call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

// The error of a file of this mode that is not read, or nothing for a regular file, or a pipe
// where they are read: a folder is EISDIR, anything else is not a regular file. A template, as
// batches ask it for every file: the path is made into a path object only for a file refused.
template <typename Path>
std::optional<FileError> RefusalOf(const Path& path, mode_t mode, bool pipes) {
  if (S_ISREG(mode) || (pipes && S_ISFIFO(mode))) return std::nullopt;
  if (S_ISDIR(mode)) return SystemFileError(path, EISDIR);
  return NotRegularFileError(path);
}

// The size and change time in a status.
FileStamp StampOf(const struct stat& status);

// Reads from the file position; 0 at the end. Raises FileFailure naming the path.
std::size_t ReadSomeOf(int fd, std::span<char> into, const std::filesystem::path& path);

// Reads at the offset until the span is full or the file ends, and returns the count. Raises
// FileFailure naming the path.
std::size_t ReadAllAt(int fd, std::uint64_t offset, std::span<char> into,
                      const std::filesystem::path& path);

// Where a file that a walk found is opened from: its name in the folder that listed it. Nothing
// for a file named by its path.
std::optional<NameInFolder> NameInItsFolder(const FileToRead& file);

// Reads the file from its end with plain calls, as ReadFilesFromEnd does, and tells the consumer
// how it ended.
void ReadWithPlainCalls(std::size_t index, const FileToRead& file, FromEndConsumer& consumer);
