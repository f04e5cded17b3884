// The engine's failures as the tests compare them: by kind, with what does not hold in them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/NamesPrinter.h"
#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/System.h"
#include "names/TrailingNames.h"

inline std::string KindName(FileError::Kind kind) {
  switch (kind) {
    case FileError::Kind::kNotFound:
      return "not found";
    case FileError::Kind::kFolder:
      return "folder";
    case FileError::Kind::kNotRegularFile:
      return "not a regular file";
    case FileError::Kind::kNoAccess:
      return "no access";
    case FileError::Kind::kOutOfMemory:
      return "out of memory";
    case FileError::Kind::kTooManyOpenFiles:
      return "too many open files";
    case FileError::Kind::kChangedWhileRead:
      return "changed while read";
    case FileError::Kind::kOther:
      break;
  }
  return "other";
}

// The error's kind, followed by whatever in it does not hold: it names the path as given, it has
// a cause, and a system code comes with the system's wording of it. "read" for no error.
inline std::string Described(const std::optional<FileError>& error,
                             const std::filesystem::path& path) {
  if (!error) return "read";
  std::string text = KindName(error->kind);
  if (error->path != path) text += ", of " + PathText(error->path);
  if (error->cause.empty()) text += ", with no cause";
  if (error->code != 0 && error->cause != TrimSystemText(SystemErrorText(error->code)))
    text += ", not the system's wording: " + error->cause;
  return text;
}

// What the whole read handed for its error.
inline std::optional<FileError> WholeReadError(const std::filesystem::path& path) {
  const FileResult<FileContent> content = ReadWholeFile(path);
  if (content.Ok()) return std::nullopt;
  return content.Error();
}

// How each file ended when the files are read from their end together: described.
inline std::vector<std::string> FromEndOutcomes(const std::vector<std::filesystem::path>& paths) {
  const std::vector<FileToRead> files(paths.begin(), paths.end());
  std::vector<std::string> outcomes(paths.size());
  CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t index, FileNames& result) {
    outcomes[index] = Described(result.error, paths[index]);
  });
  return outcomes;
}
