// Errors, text, the program's own path and its arguments: the non-window basics of the class
// library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
};

// An input file could not be opened or read.
class EFOpenError : public EStreamError {
 public:
  // What the path named, where that is why it was not read: a caller may walk a folder instead.
  enum class Kind { Other, Folder };
  EFOpenError(const std::filesystem::path& file, std::string_view systemText,
              Kind kind = Kind::Other);
  // The system's wording of the cause, trimmed, for messages that name the file their own way.
  const std::string& Reason() const noexcept { return reason_; }
  Kind GetKind() const noexcept { return kind_; }

 private:
  std::string reason_;
  Kind kind_;
};

// Writing failed after the file was created.
class EWriteError : public EStreamError {
 public:
  // Names no file: for a stream whose reason is kept apart.
  EWriteError();
  // Names the file and the system's wording of the cause.
  EWriteError(const std::filesystem::path& file, std::string_view systemText);
};

// The path as text, for messages: on Windows UTF-8, with the replacement character where a name
// is not well-formed; on POSIX the name's own bytes, as they stand.
std::string PathText(const std::filesystem::path& path);
// The same for a path in the system's own form, with no path object made for it.
std::string NativePathText(const std::filesystem::path::string_type& path);

// Cuts trailing control characters, line breaks, blanks and full stops off a system message.
std::string TrimSystemText(std::string_view text);

// The platform's text for an error code (errno on POSIX, GetLastError() on Windows), untrimmed.
std::string SysErrorMessage(int code);

// The platform's error code for "out of memory".
int OutOfMemoryErrorCode();

// How many more bytes of memory the process can get now, as far as the system tells.
std::optional<std::uint64_t> AvailableMemory();

// Raises std::bad_alloc when the process cannot get this many more bytes now, so that a request
// too large fails cleanly where the system would otherwise end the program once the memory is
// touched. Requests under 64 MiB are granted without a look while they stay within a starting
// allowance of a few MiB until the first look, and then within half of what the last look found
// free, less what was granted since; so a small run and a run with ample memory cost no system
// call, and with little memory free most steps are looked at. After a refusal, every request
// looks until one is granted. For one thread at a time.
void CheckMemoryFor(std::uint64_t bytes);

// The program's own full path, found once and kept for the life of the program.
std::filesystem::path ExeName();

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
extern const std::filesystem::path::value_type PathDelim;
extern const std::filesystem::path::value_type* const DirectoryDelimiters;
