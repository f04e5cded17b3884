#include "names/TrailingNames.h"

#include <map>
#include <new>
#include <vector>

#include "classlib/FileIO.h"
#include "classlib/ReadFromEnd.h"
#include "classlib/SysUtils.h"
#include "names/BackwardScanner.h"

void ScanTrailingNames(std::span<const char> content, TStringList& names) {
  // The whole content has no bytes after it to read again.
  BackwardScanner(names).Take(content, true, [](std::span<char>) {});
}

void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names) {
  const FileContent content = ReadWholeFile(inputPath);
  try {
    ScanTrailingNames(content.Bytes(), names);
  } catch (const std::bad_alloc&) {
    throw OutOfMemoryError(inputPath);
  }
}

namespace {

// Scans each file as its bytes come from its end, and reports its names once its reading ends.
class NamesOfFiles : public FromEndConsumer {
 public:
  explicit NamesOfFiles(const FileNamesReport& report) : report_(report) {}

  bool Take(std::size_t index, std::span<const char> bytes, bool atStart,
            const ReadFollowing& readFollowing) override {
    return reading_.try_emplace(index).first->second.scanner.Take(bytes, atStart, readFollowing);
  }

  void Restart(std::size_t index) override { reading_.erase(index); }

  void Ended(std::size_t index, const EFOpenError* error) override {
    const auto node = reading_.extract(index);
    FileNames result;
    if (error) {
      result.error = *error;
    } else if (!node.empty()) {
      result.names = std::move(node.mapped().names);
    }
    report_(index, result);
  }

 private:
  struct Reading {
    TStringList names;
    BackwardScanner scanner{names};
  };

  const FileNamesReport& report_;
  // The files whose bytes have come but whose reading has not ended yet.
  std::map<std::size_t, Reading> reading_;
};

}  // namespace

void CollectTrailingNamesOfFiles(std::span<const FileToRead> files, const FileNamesReport& report) {
  NamesOfFiles names(report);
  ReadFilesFromEnd(files, names);
}
