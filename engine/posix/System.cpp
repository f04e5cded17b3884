#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/FileError.h"
#include "engine/System.h"
#include "platform/posix/FileDescriptor.h"

const std::filesystem::path::value_type kPathDelimiter = '/';
const std::filesystem::path::value_type* const kDirectoryDelimiters = "/";

// Names are the system's bytes, which messages show as they stand.
std::string NativePathText(const std::filesystem::path::string_type& path) {
  return path;
}

// Out of memory is worded as the user's guide and Windows word it, so that it reads the same on
// both systems.
std::string SystemErrorText(int code) {
  if (code == ENOMEM) return "Not enough memory";
  return std::strerror(code);
}

int OutOfMemoryErrorCode() {
  return ENOMEM;
}

FileError::Kind KindOfSystemCode(int code) {
  switch (code) {
    case ENOENT:
      return FileError::Kind::kNotFound;
    case EISDIR:
      return FileError::Kind::kFolder;
    case EACCES:
    case EPERM:
      return FileError::Kind::kNoAccess;
    case ENOMEM:
      return FileError::Kind::kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return FileError::Kind::kTooManyOpenFiles;
    default:
      return FileError::Kind::kOther;
  }
}

namespace {

// Up to this limit the open descriptors are counted one by one; above it, a few uncounted make no
// difference that a program could meet.
constexpr std::size_t kCountedLimit = 65536;

// The descriptors below the lowest free one, which are all open.
std::size_t LowestFree(std::size_t limit) {
  const FileDescriptor probe(::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  return probe.Valid() ? static_cast<std::size_t>(probe.Get()) : limit;
}

// The descriptors open below the limit, counted in one call: poll marks each closed one, so that
// those that a walk has let go of between open ones are not taken for open.
std::size_t OpenDescriptors(std::size_t limit) {
  if (limit > kCountedLimit) return LowestFree(limit);
  std::vector<pollfd> all(limit);
  for (std::size_t fd = 0; fd < limit; ++fd) all[fd] = {static_cast<int>(fd), 0, 0};
  if (::poll(all.data(), all.size(), 0) < 0) return LowestFree(limit);
  return static_cast<std::size_t>(std::count_if(
      all.begin(), all.end(), [](const pollfd& one) { return (one.revents & POLLNVAL) == 0; }));
}

// The kernel's link to the program file; without /proc, the name the program was started by,
// made absolute.
std::filesystem::path FindProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) return path;
  const std::filesystem::path started = program_invocation_name;
  path = std::filesystem::canonical(started, error);
  return error ? std::filesystem::absolute(started, error) : path;
}

}  // namespace

std::filesystem::path ProgramPath() {
  // Read once: the link changes when the program file is replaced or deleted while it runs.
  static const std::filesystem::path path = FindProgramPath();
  return path;
}

OpenFileRoom OpenFilesLeft() {
  constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur >= kNoLimit)
    return {kNoLimit, kNoLimit};
  const auto most = static_cast<std::size_t>(limit.rlim_cur);
  return {most, most - std::min(most, OpenDescriptors(most))};
}
