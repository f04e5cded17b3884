#include "names/TrailingNames.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "names/BackwardScanner.h"
#include "names/ListStore.h"

void ScanTrailingNames(std::span<const char> content, NameStore& names) {
  // The whole content has no bytes after it to read again.
  BackwardScanner(names).ScanChunk(content, true, [](std::span<char>) {});
}

void ScanTrailingNames(std::span<const char> content, TStringList& names) {
  ListStore store(names);
  ScanTrailingNames(content, store);
}

void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names) {
  const FileResult<FileContent> content = ReadWholeFile(inputPath);
  if (!content.Ok()) throw EFOpenError(content.Error());
  const std::optional<FileError> error =
      FailureOf(inputPath, [&] { ScanTrailingNames(content.Get().Bytes(), names); });
  if (error) throw EFOpenError(*error);
}

namespace {

// Scans each file as its bytes come from its end, and reports its names once its reading ends.
class NamesOfFiles : public FromEndConsumer {
 public:
  NamesOfFiles(std::size_t files, const FileNamesReport& report, NameRun::Keep keep)
      : report_(report), keep_(keep), reading_(files) {}

  bool ScanChunk(std::size_t index, std::span<const char> bytes, bool atStart,
                 const ReadFollowing& readFollowing) override {
    std::optional<Reading>& reading = reading_[index];
    if (!reading) reading.emplace(SpareNames());
    return reading->scanner.ScanChunk(bytes, atStart, readFollowing);
  }

  void Restart(std::size_t index) override { reading_[index].reset(); }

  // Bytes still to come may all join the name not yet closed, which is copied once it is.
  std::size_t Held(std::size_t index, std::size_t coming) const override {
    const std::optional<Reading>& reading = reading_[index];
    if (keep_ == NameRun::Keep::kCount) return 0;
    if (!reading) return coming;
    const std::uint64_t held = reading->names.Held() + reading->scanner.Pending() + coming;
    return static_cast<std::size_t>(std::min<std::uint64_t>(held, SIZE_MAX));
  }

  void Ended(std::size_t index, const FileError* error) override {
    std::optional<Reading>& reading = reading_[index];
    FileNames result;
    if (error) {
      result.error = *error;
    } else if (reading) {
      result.names = std::move(reading->names);
    }
    reading.reset();
    report_(index, result);
    if (keep_ == NameRun::Keep::kBytes) {  // a count keeps no bytes to use again
      result.names.Clear();
      spareNames_.push_back(std::move(result.names));
    }
  }

 private:
  struct Reading {
    explicit Reading(NameRun spare) : names(std::move(spare)), scanner(names) {}
    NameRun names;
    BackwardScanner scanner;
  };

  // The names of a file reported before, emptied, for the next file: no more of them are kept than
  // files were read at once.
  NameRun SpareNames() {
    if (spareNames_.empty()) return NameRun(keep_);
    NameRun names = std::move(spareNames_.back());
    spareNames_.pop_back();
    return names;
  }

  const FileNamesReport& report_;
  NameRun::Keep keep_;
  // Each file's scan, from its first bytes until its reading ends; a slot per file, made once, as
  // a scanner holds on to its list.
  std::vector<std::optional<Reading>> reading_;
  std::vector<NameRun> spareNames_;
};

}  // namespace

void CollectTrailingNamesOfFiles(std::span<const FileToRead> files, std::size_t memoryBudget,
                                 const FileNamesReport& report, NameRun::Keep keep) {
  FromEndReadings readings;
  CollectTrailingNamesOfFiles(readings, files, memoryBudget, report, keep);
}

void CollectTrailingNamesOfFiles(FromEndReadings& readings, std::span<const FileToRead> files,
                                 std::size_t memoryBudget, const FileNamesReport& report,
                                 NameRun::Keep keep) {
  NamesOfFiles names(files.size(), report, keep);
  readings.Read(files, memoryBudget, names);
}
