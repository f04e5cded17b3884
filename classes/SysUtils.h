// Errors, text, the program's own path and its arguments: the non-window basics of the class
// library, on the system basics of the file engine.
#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileError.h"
#include "engine/System.h"

// The base of every error the library raises. Messages are UTF-8 text.
class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  // An error that wraps another; the error box shows the innermost message.
  Exception(std::string message, std::shared_ptr<const Exception> inner)
      : message_(std::move(message)), inner_(std::move(inner)) {}

  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }
  const Exception& BaseException() const noexcept {
    return inner_ ? inner_->BaseException() : *this;
  }

 private:
  std::string message_;
  std::shared_ptr<const Exception> inner_;
};

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};

// A file could not be created; systemText is the platform's wording of the cause.
class EFCreateError : public EStreamError {
 public:
  EFCreateError(const std::filesystem::path& file, std::string_view systemText);
  // The engine's failure, by its path and cause.
  explicit EFCreateError(const FileError& error) : EFCreateError(error.path, error.cause) {}
};

// An input file could not be opened or read.
class EFOpenError : public EStreamError {
 public:
  EFOpenError(const std::filesystem::path& file, std::string_view systemText);
  // The engine's failure, by its path and cause.
  explicit EFOpenError(const FileError& error) : EFOpenError(error.path, error.cause) {}
};

// Writing failed after the file was created.
class EWriteError : public EStreamError {
 public:
  // Names no file: for a stream whose reason is kept apart.
  EWriteError();
  // Names the file and the system's wording of the cause.
  EWriteError(const std::filesystem::path& file, std::string_view systemText);
  // The engine's failure, by its path and cause.
  explicit EWriteError(const FileError& error) : EWriteError(error.path, error.cause) {}
};

// The platform's text for an error code (errno on POSIX, GetLastError() on Windows), untrimmed.
inline std::string SysErrorMessage(int code) {
  return SystemErrorText(code);
}

// The program's own full path, found once and kept for the life of the program.
inline std::filesystem::path ExeName() {
  return ProgramPath();
}

// The arguments that the program was started with, after its own name, as the system passed
// them; the platform's entry point sets them, and tests set their own.
void SetProgramArguments(std::vector<std::filesystem::path> arguments);
// How many arguments follow the program's name.
int ParamCount();
// Argument index (1 to ParamCount()); 0 gives the program's own full path, any other index an
// empty path.
std::filesystem::path ParamStr(int index);

// The directory part of a path: everything up to the last path or drive delimiter, less a
// trailing path delimiter unless another delimiter stands right before it.
std::filesystem::path ExtractFileDir(const std::filesystem::path& fileName);

// The platform's path delimiter and the delimiters that end a directory part.
inline const std::filesystem::path::value_type& PathDelim = kPathDelimiter;
inline const std::filesystem::path::value_type* const& DirectoryDelimiters = kDirectoryDelimiters;
