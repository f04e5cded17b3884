/*
 * Builds FileError values in two ways: a system code supplies its own kind and wording, while the
 * engine's findings carry code 0 and a given text.
 */
#include "engine/FileError.h"

#include "engine/System.h"

FileError SystemFileError(const std::filesystem::path& path, int code, FileError::Step step) {
  return {KindOfSystemCode(code), step, code, path, TrimSystemText(SystemErrorText(code))};
}

FileError FoundFileError(const std::filesystem::path& path, FileError::Kind kind,
                         std::string_view cause) {
  // The step is fixed at kRead, so findings belong to reading only.
  return {kind, FileError::Step::kRead, 0, path, std::string(cause)};
}

FileError OutOfMemoryError(const std::filesystem::path& path, FileError::Step step) {
  // Going through the code gives a caught std::bad_alloc the same kind and wording as a shortage
  // the system reports.
  return SystemFileError(path, OutOfMemoryErrorCode(), step);
}

FileError NotRegularFileError(const std::filesystem::path& path) {
  return FoundFileError(path, FileError::Kind::kNotRegularFile, kNotRegularFile);
}

FileError ChangedWhileReadError(const std::filesystem::path& path) {
  return FoundFileError(path, FileError::Kind::kChangedWhileRead, kChangedWhileRead);
}
