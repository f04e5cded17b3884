// The printing of quenlarch-names: what the options ask for of each file, one after another.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/Console.h"
#include "names/TrailingNames.h"

// What the files that are read at once, and the names that they hold until printed, may take of
// memory.
inline constexpr std::size_t kReadBudget = std::size_t{16} << 20;

// Prints each file's names, count or path; a file that cannot be read is reported on standard
// error and the next one is read.
class NamesPrinter {
 public:
  NamesPrinter(const NamesOptions& options, TOutputStream& out, TOutputStream& err);

  // Reads each argument in turn: standard input for "-", a folder's files with -r, and else the
  // file itself. Files named one after another, or found one after another, are read in batches,
  // each printed before the walk goes on. With no argument (as -r allows), walks the current
  // folder and shows the paths found in it as relative ones.
  void PrintArguments(std::span<const CommandLineArgument> arguments);

  bool AnyFileUnread() const { return anyFileUnread_; }

 private:
  // shownPath: the text that the file shows as, where it is not its path's own (an argument).
  void Queue(FileToRead file, std::optional<std::string> shownPath = std::nullopt);
  std::string_view ShownPath(std::size_t index);
  void PrintQueued();
  void PrintFolder(const std::filesystem::path& folder);
  void PrintStandardInput();
  NameRun::Keep Keep() const;
  void PrintResult(std::string_view shownPath, const FileNames& result);
  void PrintNames(std::string_view shownPath, const NameRun& names);
  void PrintItem(std::string_view shownPath, std::string_view item);
  void PrintPath(std::string_view shownPath);
  // walkable: a folder there could be walked with -r, as standard input cannot.
  void ReportUnread(std::string_view shownPath, const FileError& error, bool walkable);
  void Report(std::string_view message);

  TOutputStream& out_;
  TOutputStream& err_;
  bool recursive_;
  OutputMode mode_;
  bool prefixed_;
  bool lineBuffered_;  // each file's output is flushed once the file is read
  char pathEnd_;
  char itemEnd_;
  bool anyFileUnread_ = false;
  FromEndReadings readings_;
  // The files waiting to be read in one batch, and their paths as shown where given.
  std::vector<FileToRead> queued_;
  std::vector<std::optional<std::string>> queuedShown_;
  std::string shown_;  // a queued path's text, where the system's paths are not bytes
  // The folders that the queued files hold open, and the last of them; at most foldersAtOnce_.
  std::size_t foldersAtOnce_ = 1;
  std::size_t queuedFolders_ = 0;
  const OpenFolder* lastQueuedFolder_ = nullptr;
};
