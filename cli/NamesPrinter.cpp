#include "cli/NamesPrinter.h"

#include <new>
#include <vector>

#include "cli/FolderWalk.h"
#include "cli/GuardedOutput.h"
#include "cli/Texts.h"

namespace fs = std::filesystem;

namespace {

// The names of all that standard input holds, read whole: it has no end to read from first.
FileNames ReadStandardInputNames() {
  FileNames result;
  try {
    const FileContent content = ReadStandardInput(kStandardInputName);
    ScanTrailingNames(content.Bytes(), result.names);
  } catch (const std::bad_alloc&) {
    result.error = EFOpenError(kStandardInputName, SysErrorMessage(OutOfMemoryErrorCode()));
  } catch (const EFOpenError& error) {
    result.error = error;
  }
  return result;
}

// "./models/a.ogf" as "models/a.ogf": the walk of the current folder joins "." to what it finds.
fs::path WithoutCurrentFolder(const fs::path& path) {
  const fs::path::string_type& text = path.native();
  const bool underDot = text.size() > 2 && text[0] == '.' &&
                        (text[1] == '/' || text[1] == fs::path::preferred_separator);
  return underDot ? fs::path(text.substr(2)) : path;
}

}  // namespace

NamesPrinter::NamesPrinter(const NamesOptions& options, TOutputStream& out, TOutputStream& err)
    : out_(out),
      err_(err),
      recursive_(options.recursive),
      mode_(options.mode),
      prefixed_(options.recursive || options.files.size() > 1),
      pathEnd_(options.nulls ? '\0' : '\t'),
      itemEnd_(options.nulls ? '\0' : '\n') {}

void NamesPrinter::PrintArguments(std::span<const CommandLineArgument> arguments) {
  if (arguments.empty()) return PrintCurrentFolder();
  std::vector<fs::path> files;
  std::vector<std::string> shown;
  const auto printPending = [&] {
    PrintFiles(files, [&](std::size_t index) { return shown[index]; });
    files.clear();
    shown.clear();
  };
  for (const CommandLineArgument& argument : arguments) {
    std::error_code notFolder;
    if (argument.text == "-") {
      printPending();
      PrintStandardInput();
    } else if (recursive_ && fs::is_directory(argument.path, notFolder)) {
      printPending();
      PrintFolder(argument.path);
    } else {
      files.push_back(argument.path);
      shown.push_back(argument.text);
    }
  }
  printPending();
}

void NamesPrinter::PrintFiles(std::span<const fs::path> files, const ShownPath& shownPath) {
  if (files.empty()) return;
  const std::vector<FileToRead> toRead(files.begin(), files.end());
  CollectTrailingNamesOfFiles(toRead, [&](std::size_t index, FileNames& result) {
    PrintResult(shownPath(index), files[index], result);
  });
}

void NamesPrinter::PrintFolder(const fs::path& folder) {
  PrintFoundFiles(Walk(folder));
}

void NamesPrinter::PrintCurrentFolder() {
  std::vector<fs::path> files = Walk(".");
  for (fs::path& file : files) file = WithoutCurrentFolder(file);
  PrintFoundFiles(files);
}

std::vector<fs::path> NamesPrinter::Walk(const fs::path& folder) {
  return FindOgfFiles(folder, [this](const fs::path& unlisted, const EFOpenError& error) {
    Report(PathText(WithoutCurrentFolder(unlisted)) + ": " + error.Reason());
  });
}

void NamesPrinter::PrintFoundFiles(std::span<const fs::path> files) {
  PrintFiles(files, [&](std::size_t index) { return PathText(files[index]); });
}

void NamesPrinter::PrintStandardInput() {
  PrintResult(kStandardInputName, {}, ReadStandardInputNames());
}

void NamesPrinter::PrintResult(std::string_view shownPath, const fs::path& path,
                               const FileNames& result) {
  if (result.error) return ReportUnread(shownPath, path, *result.error);
  const TStringList& names = result.names;
  switch (mode_) {
    case OutputMode::Names:
      for (const std::string& name : names) PrintItem(shownPath, name);
      break;
    case OutputMode::Count:
      PrintItem(shownPath, std::to_string(names.Count()));
      break;
    case OutputMode::FilesWithNames:
      if (names.Count() > 0) PrintPath(shownPath);
      break;
    case OutputMode::FilesWithoutNames:
      if (names.Count() == 0) PrintPath(shownPath);
      break;
  }
}

void NamesPrinter::PrintItem(std::string_view shownPath, std::string_view item) {
  if (prefixed_) {
    out_.Write(shownPath);
    out_.Write({&pathEnd_, 1});
  }
  out_.Write(item);
  out_.Write({&itemEnd_, 1});
}

void NamesPrinter::PrintPath(std::string_view shownPath) {
  out_.Write(shownPath);
  out_.Write({&itemEnd_, 1});
}

void NamesPrinter::ReportUnread(std::string_view shownPath, const fs::path& path,
                                const EFOpenError& error) {
  std::string message = std::string(shownPath) + ": " + error.Reason();
  std::error_code notFolder;
  if (!recursive_ && !path.empty() && fs::is_directory(path, notFolder)) message += kFolderHint;
  Report(message);
}

void NamesPrinter::Report(std::string_view message) {
  anyFileUnread_ = true;
  out_.Flush();  // the output before the error shows before it
  WriteError(err_, message);
}
