#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/FileError.h"
#include "engine/System.h"

const std::filesystem::path::value_type kPathDelimiter = '/';
const std::filesystem::path::value_type* const kDirectoryDelimiters = "/";

// Names are the system's bytes, which messages show as they stand.
std::string NativePathText(const std::filesystem::path::string_type& path) {
  return path;
}

std::string SystemErrorText(int code) {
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
    default:
      return FileError::Kind::kOther;
  }
}

namespace {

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
