// The system basics that the engine, and the programs above it, take from the platform: the text
// of paths and of the system's error codes, and the program's own path.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

// The path as text, for messages: on Windows UTF-8, with the replacement character where a name
// is not well-formed; on POSIX the name's own bytes, as they stand.
std::string PathText(const std::filesystem::path& path);
// The same for a path in the system's own form, with no path object made for it.
std::string NativePathText(const std::filesystem::path::string_type& path);

// Cuts trailing control characters, line breaks, blanks and full stops off a system message.
std::string TrimSystemText(std::string_view text);

// The system's text for an error code (errno on POSIX, GetLastError() on Windows), untrimmed.
std::string SystemErrorText(int code);

// The system's error code for "out of memory".
int OutOfMemoryErrorCode();

// The system's limit on the files and folders that the process holds open at once, and how many
// more it may open now; both the largest size_t where no limit applies that a program could meet.
struct OpenFileRoom {
  std::size_t limit;
  std::size_t left;
};
OpenFileRoom OpenFilesLeft();

// The program's own full path, found once and kept for the life of the program.
std::filesystem::path ProgramPath();

// The system's path delimiter and the delimiters that end a directory part.
extern const std::filesystem::path::value_type kPathDelimiter;
extern const std::filesystem::path::value_type* const kDirectoryDelimiters;
