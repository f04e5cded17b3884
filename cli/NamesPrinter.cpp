#include "cli/NamesPrinter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "cli/FolderWalk.h"
#include "cli/GuardedOutput.h"
#include "cli/Texts.h"
#include "engine/FolderListing.h"
#include "engine/System.h"

namespace fs = std::filesystem;

namespace {

// The names of all that standard input holds, read whole: it has no end to read from first.
FileNames ReadStandardInputNames(NameRun::Keep keep) {
  FileNames result{NameRun(keep), std::nullopt};
  const FileResult<FileContent> content = ReadStandardInput(kStandardInputName);
  if (!content.Ok()) {
    result.error = content.Error();
    return result;
  }
  result.error = FailureOf(kStandardInputName,
                           [&] { ScanTrailingNames(content.Get().Bytes(), result.names); });
  return result;
}

// Many files to a ring, yet few enough that the output soon follows the walk.
constexpr std::size_t kBatchSize = 1024;
// Each queued file holds its folder open: a batch of files from many small folders, deep in a
// tree, goes before it holds more folders than this, or fewer at a low open-file limit.
constexpr std::size_t kFoldersAtOnce = 16;
// A walk needs a folder and a file open at once.
constexpr std::size_t kWalkNeeds = 2;

// A path's text: where the system's paths are bytes, those bytes, with no copy made; else made in
// converted.
template <typename Path>
std::string_view TextOf(const Path& path, std::string& converted) {
  if constexpr (std::is_same_v<Path, std::string>) {
    return path;
  } else {
    converted = NativePathText(path);
    return converted;
  }
}

}  // namespace

NamesPrinter::NamesPrinter(const NamesOptions& options, TOutputStream& out, TOutputStream& err)
    : out_(out),
      err_(err),
      recursive_(options.recursive),
      mode_(options.mode),
      prefixed_(options.withFileName.value_or(options.recursive || options.files.size() > 1)),
      lineBuffered_(options.lineBuffered),
      pathEnd_(options.nulls ? '\0' : '\t'),
      itemEnd_(options.nulls ? '\0' : '\n') {}

void NamesPrinter::PrintArguments(std::span<const CommandLineArgument> arguments) {
  if (arguments.empty()) return PrintFolder({});
  for (const CommandLineArgument& argument : arguments) {
    if (argument.text == "-") {
      PrintStandardInput();
    } else if (recursive_ && IsFolder(argument.path)) {
      PrintFolder(argument.path);
    } else {
      Queue({argument.path}, argument.text);
    }
  }
  PrintQueued();
}

void NamesPrinter::Queue(FileToRead file, std::optional<std::string> shownPath) {
  if (file.folder && file.folder.get() != lastQueuedFolder_) {
    lastQueuedFolder_ = file.folder.get();
    ++queuedFolders_;
  }
  queued_.push_back(std::move(file));
  queuedShown_.push_back(std::move(shownPath));
  if (queued_.size() == kBatchSize || queuedFolders_ >= foldersAtOnce_) PrintQueued();
}

void NamesPrinter::PrintQueued() {
  if (queued_.empty()) return;
  CollectTrailingNamesOfFiles(
      readings_, std::span<const FileToRead>(queued_), kReadBudget,
      [&](std::size_t index, FileNames& result) {
        PrintResult(ShownPath(index), result);
        if (lineBuffered_) out_.Flush();
      },
      Keep());
  queued_.clear();
  queuedShown_.clear();
  lastQueuedFolder_ = nullptr;
  queuedFolders_ = 0;
}

// A found file's path shows as its own text.
std::string_view NamesPrinter::ShownPath(std::size_t index) {
  if (const std::optional<std::string>& given = queuedShown_[index]) return *given;
  return TextOf(queued_[index].path, shown_);
}

// An empty folder is the current one, whose files show as relative paths. The descriptors left
// go a third to the walk's folders, a third to those of the files queued, and the rest to reading
// them, which takes no more than it finds; the output is the same at any limit.
void NamesPrinter::PrintFolder(const fs::path& folder) {
  PrintQueued();
  const auto shown = [](const fs::path& path) { return PathText(path.empty() ? "." : path); };
  const OpenFileRoom room = OpenFilesLeft();
  if (room.left < kWalkNeeds)
    return Report(shown(folder) + ": " + kOpenFileLimitBefore + std::to_string(room.limit) +
                  kOpenFileLimitAfter);
  const std::size_t share = std::max<std::size_t>(room.left / 3, 1);
  foldersAtOnce_ = std::min(share, kFoldersAtOnce);
  WalkOgfFiles(
      folder, [this](FileToRead file) { Queue(std::move(file)); },
      [&](const fs::path& unlisted, const FileError& error) {
        PrintQueued();  // what comes before it in the walk's order shows first
        Report(shown(unlisted) + ": " + error.cause);
      },
      std::min(share, kWalkOpenFolders));
  PrintQueued();
}

void NamesPrinter::PrintStandardInput() {
  PrintQueued();
  const FileNames result = ReadStandardInputNames(Keep());
  if (result.error) return ReportUnread(kStandardInputName, *result.error, false);
  PrintResult(kStandardInputName, result);
  if (lineBuffered_) out_.Flush();
}

// Only the names themselves need their bytes; the other modes ask how many there are.
NameRun::Keep NamesPrinter::Keep() const {
  return mode_ == OutputMode::kNames ? NameRun::Keep::kBytes : NameRun::Keep::kCount;
}

void NamesPrinter::PrintResult(std::string_view shownPath, const FileNames& result) {
  if (result.error) return ReportUnread(shownPath, *result.error, true);
  const NameRun& names = result.names;
  switch (mode_) {
    case OutputMode::kNames:
      PrintNames(shownPath, names);
      break;
    case OutputMode::kCount:
      PrintItem(shownPath, std::to_string(names.Count()));
      break;
    case OutputMode::kFilesWithNames:
      if (names.Count() > 0) PrintPath(shownPath);
      break;
    case OutputMode::kFilesWithoutNames:
      if (names.Count() == 0) PrintPath(shownPath);
      break;
  }
}

void NamesPrinter::PrintNames(std::string_view shownPath, const NameRun& names) {
  names.ForEach([&](std::string_view name) { PrintItem(shownPath, name); });
}

// The path, each name and each separator are parts of their own: a console shows each as its
// own characters, so that a name's bytes never change how the path shows.
void NamesPrinter::PrintItem(std::string_view shownPath, std::string_view item) {
  const std::string_view pathEnd(&pathEnd_, 1), itemEnd(&itemEnd_, 1);
  if (prefixed_) {
    out_.WriteParts(std::array{shownPath, pathEnd, item, itemEnd});
  } else {
    out_.WriteParts(std::array{item, itemEnd});
  }
}

void NamesPrinter::PrintPath(std::string_view shownPath) {
  out_.WriteParts(std::array{shownPath, std::string_view(&itemEnd_, 1)});
}

void NamesPrinter::ReportUnread(std::string_view shownPath, const FileError& error, bool walkable) {
  std::string message = std::string(shownPath) + ": " + error.cause;
  if (walkable && !recursive_ && error.kind == FileError::Kind::kFolder) message += kFolderHint;
  Report(message);
}

void NamesPrinter::Report(std::string_view message) {
  anyFileUnread_ = true;
  out_.Flush();  // the output before the error shows before it
  WriteError(err_, message);
}
