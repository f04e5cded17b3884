// What failed of a file, as a value: the engine raises it in a FileFailure, and hands it on
// where the reading of many files goes on past one that failed. Each program makes its own text
// of it; nothing needs to look at the file again to learn what the failure was.
#pragma once

#include <exception>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct FileError {
  enum class Kind {
    kNotFound,
    kFolder,          // a folder where a file was wanted
    kNotRegularFile,  // a device, a FIFO, a socket, a console, ...
    kNoAccess,
    kOutOfMemory,
    kTooManyOpenFiles,  // the process, or the system, holds as many files open as it may
    kChangedWhileRead,
    kOther,
  };
  // What the engine was doing: reading a file, or replacing one, first by creating its new file
  // and then by writing it.
  enum class Step { kRead, kCreate, kWrite };

  Kind kind = Kind::kOther;
  Step step = Step::kRead;
  int code = 0;  // errno on POSIX, GetLastError() on Windows; 0 for the engine's own finding
  std::filesystem::path path;
  std::string cause;  // the system's wording of the cause, trimmed, or the engine's own
};

// A FileError raised.
class FileFailure : public std::exception {
 public:
  explicit FileFailure(FileError error) : error_(std::move(error)) {}
  const FileError& Error() const noexcept { return error_; }
  const char* what() const noexcept override { return error_.cause.c_str(); }

 private:
  FileError error_;
};

// The engine's own wording where it finds a failure itself.
inline constexpr char kChangedWhileRead[] = "file changed while it was read";
inline constexpr char kNotRegularFile[] = "Not a regular file";

// The failure that the system reported with the code: its kind and wording come from the code.
FileError SystemFileError(const std::filesystem::path& path, int code,
                          FileError::Step step = FileError::Step::kRead);
// A failure that the engine found itself, with no system code.
FileError FoundFileError(const std::filesystem::path& path, FileError::Kind kind,
                         std::string_view cause);
// The one form of running out of memory: the system's code and wording for it.
FileError OutOfMemoryError(const std::filesystem::path& path,
                           FileError::Step step = FileError::Step::kRead);
FileError NotRegularFileError(const std::filesystem::path& path);
FileError ChangedWhileReadError(const std::filesystem::path& path);

// The kind of failure that a system code means; each backend decides it in its one place.
FileError::Kind KindOfSystemCode(int code);

// Runs body on the file and returns the error that ended it, if any: the engine's own, or running
// out of memory as the file's error at the step. The one place where std::bad_alloc becomes a
// FileError; a template, as batches run it for every file.
template <typename Path, typename Body>
std::optional<FileError> FailureOf(const Path& path, const Body& body,
                                   FileError::Step step = FileError::Step::kRead) {
  try {
    body();
  } catch (const FileFailure& failure) {
    return failure.Error();
  } catch (const std::bad_alloc&) {
    return OutOfMemoryError(path, step);
  }
  return std::nullopt;
}
