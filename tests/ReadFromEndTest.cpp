#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "classes/SysUtils.h"
#include "cli/NamesPrinter.h"
#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/Testing.h"
#include "engine/common/Steadiness.h"
#include "names/BackwardScanner.h"
#include "names/ListStore.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kKiB = 1024;

// What the reading of each file gave the consumer.
struct FileRecord {
  std::vector<std::string> chunks;  // last bytes first
  bool tookStart = false;
  std::optional<std::string> error;
};

// Takes every byte offered, unless told when to stop, and records it all.
class Recorder : public FromEndConsumer {
 public:
  explicit Recorder(std::size_t files) : files_(files) {}

  bool ScanChunk(std::size_t index, std::span<const char> bytes, bool atStart,
                 const ReadFollowing& readFollowing) override {
    files_.at(index).chunks.emplace_back(bytes.begin(), bytes.end());
    files_.at(index).tookStart = atStart;
    return !onTake || onTake(index, bytes, atStart, readFollowing);
  }
  void Restart(std::size_t index) override {
    files_.at(index) = {};
    ++restarts;
  }
  void Ended(std::size_t index, const FileError* error) override {
    endOrder.push_back(index);
    if (error) files_.at(index).error = EFOpenError(*error).Message();
  }

  // The bytes taken of the file, in the file's order.
  std::string Content(std::size_t index) const {
    std::string content;
    for (const std::string& chunk : files_.at(index).chunks) content.insert(0, chunk);
    return content;
  }
  const FileRecord& File(std::size_t index) const { return files_.at(index); }

  std::function<bool(std::size_t index, std::span<const char> bytes, bool atStart,
                     const ReadFollowing& readFollowing)>
      onTake;
  std::vector<std::size_t> endOrder;
  int restarts = 0;

 private:
  std::vector<FileRecord> files_;
};

class ReadFromEndTest : public TempDirTest {
 protected:
  fs::path Write(const std::string& name, const std::string& content) {
    WriteBytes(Dir() / name, content);
    return Dir() / name;
  }
};

std::vector<std::string> WholeScan(const std::string& content) {
  TStringList names;
  ScanTrailingNames(content, names);
  return Strings(names);
}

// Reading from the end finds what the scan of the whole file finds, whatever falls on the edges
// of the chunks.
TEST_F(ReadFromEndTest, GivesTheNamesOfTheWholeFileScan) {
  std::string acrossTheFirstChunk = Bytes({0, 0}) + std::string(1000, 'n') + Bytes({0});
  acrossTheFirstChunk += std::string(64 * kKiB - 500, 't');
  std::string noClosingPair;
  while (noClosingPair.size() < 300 * kKiB) noClosingPair += Bytes({'a', 'b', 'c', 0});
  const std::vector<std::string> contents = {
      "",
      Bytes({0}),
      Bytes({0x61}),
      Bytes({0, 0x61}),
      Bytes({0x61, 0}),
      Bytes({0, 0}),
      Bytes({0, 0x61, 0, 0x62}),
      Bytes({0x61, 0, 0x62, 0}),
      acrossTheFirstChunk,
      noClosingPair,
      std::string(200 * kKiB, 'x') + Bytes({0, 0, 0x61, 0}),
  };
  std::vector<FileToRead> files;
  for (std::size_t i = 0; i < contents.size(); ++i)
    files.push_back({Write("f" + std::to_string(i) + ".ogf", contents[i])});
  std::vector<std::size_t> reported;
  CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t index, FileNames& result) {
    reported.push_back(index);
    EXPECT_FALSE(result.error) << EFOpenError(*result.error).Message();
    EXPECT_EQ(Strings(result.names), WholeScan(contents.at(index))) << "file " << index;
  });
  EXPECT_EQ(reported.size(), contents.size());
  EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
}

// A large file with a small block: only its end is read.
TEST_F(ReadFromEndTest, ReadsNothingBeforeTheBlock) {
  const std::string content = std::string(4 << 20, 'x') + Bytes({0, 0, 0x61, 0, 0x62, 0});
  const std::vector<FileToRead> files = {{Write("big.ogf", content)}};
  TStringList names;
  ListStore store(names);
  BackwardScanner scanner(store);
  Recorder recorder(files.size());
  recorder.onTake = [&](std::size_t, std::span<const char> bytes, bool atStart,
                        const ReadFollowing& readFollowing) {
    return scanner.ScanChunk(bytes, atStart, readFollowing);
  };
  ReadFilesFromEnd(files, kReadBudget, recorder);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"b", "a"}));
  EXPECT_LE(recorder.Content(0).size(), 64 * kKiB);
  EXPECT_EQ(recorder.Content(0), content.substr(content.size() - recorder.Content(0).size()));
}

// The window: a change time within it of now, or ahead of the clock, is recent.
// What a reading proves: stamps that differ are a change, equal ones prove the bytes only when the
// last change is older than the window.
TEST_F(ReadFromEndTest, ARecentChangeIsOneWithinTheWindowOrAhead) {
  ASSERT_GE(UnsettledWindow(), kLeastUnsettledWindow);
  if (UnsettledWindow() > std::chrono::hours(24))
    GTEST_SKIP() << "this system keeps written pages for a day or longer";
  const std::int64_t second = StampTicksPerSecond();
  const std::int64_t window = UnsettledWindow().count() * second;
  const struct {
    std::int64_t fromNow;
    bool recent;
  } cases[] = {
      {0, true},
      {-window + 5 * second, true},
      {-window - 5 * second, false},
      {-10 * window, false},
      {3600 * second, true},
  };
  for (const auto& c : cases) {
    const FileStamp stamp{1, StampClockNow() + c.fromNow};
    EXPECT_EQ(ChangedRecently(stamp), c.recent) << c.fromNow / second << " s from now";
    EXPECT_EQ(SteadinessOf(stamp, stamp), c.recent ? Steadiness::kUnsettled : Steadiness::kSteady)
        << c.fromNow / second << " s from now";
    EXPECT_EQ(SteadinessOf(stamp, {2, stamp.changeTime}), Steadiness::kChanged);
    EXPECT_EQ(SteadinessOf(stamp, {1, stamp.changeTime + 1}), Steadiness::kChanged);
  }
}

// A file changed just now may still change with no sign in its stamp: it is read a second time,
// and its bytes compared, on every platform.
TEST_F(ReadFromEndTest, AFileJustWrittenIsReadTwice) {
  const std::string content = std::string(300 * kKiB, 'x') + kTwoNames;
  const std::vector<FileToRead> files = {{Write("new.ogf", content)}};
  Recorder recorder(files.size());
  ReadFilesFromEnd(files, kReadBudget, recorder);
  EXPECT_FALSE(recorder.File(0).error);
  EXPECT_EQ(recorder.restarts, 1);
  EXPECT_EQ(recorder.Content(0), content.substr(content.size() - recorder.Content(0).size()));
}

// A file that is cut, or that grows, while it is read is read again from its end; one that keeps
// changing ends with an error, never with part of its names.
TEST_F(ReadFromEndTest, AFileThatChangesWhileReadIsReadAgainOrFails) {
  const std::string content = std::string(300 * kKiB, 'x') + kTwoNames;
  const std::vector<FileToRead> files = {{Write("changing.ogf", content)}};
  const struct {
    const char* change;
    std::function<void()> apply;
  } changes[] = {
      {"cut", [&] { fs::resize_file(files[0].path, 1000); }},
      {"grown",
       [&] {
         std::ofstream(fs::path(files[0].path), std::ios::binary | std::ios::app) << kTwoNames;
       }},
  };
  for (const auto& change : changes) {
    for (const int changedReads : {1, 100}) {
      WriteBytes(files[0].path, content);
      int reads = 0;
      SetAfterReadHook([&] {
        if (reads++ < changedReads) change.apply();
      });
      Recorder recorder(files.size());
      ReadFilesFromEnd(files, kReadBudget, recorder);
      SetAfterReadHook({});
      const std::string what = std::string(change.change) + ", " + std::to_string(changedReads);
      if (changedReads == 1) {
        EXPECT_FALSE(recorder.File(0).error) << what;
        // Once for the change, and once before the reading that is compared with the one before
        // it, as the file changed just now.
        EXPECT_EQ(recorder.restarts, 2) << what;
        EXPECT_EQ(recorder.Content(0),
                  ReadBytes(files[0].path)
                      .substr(ReadBytes(files[0].path).size() - recorder.Content(0).size()))
            << what;
      } else {
        ASSERT_TRUE(recorder.File(0).error) << what;
        EXPECT_EQ(FileErrorReason(*recorder.File(0).error, "open", files[0].path),
                  kChangedWhileRead)
            << what;
      }
    }
  }
}

// The window's whole read alike.
TEST_F(ReadFromEndTest, TheWholeReadOfAChangingFileIsDoneAgainOrFails) {
  const std::string content = std::string(300 * kKiB, 'x') + kTwoNames;
  const fs::path file = Write("changing.ogf", content);
  for (const int changedReads : {1, 100}) {
    WriteBytes(file, content);
    int reads = 0;
    SetAfterReadHook([&] {
      if (reads++ < changedReads) fs::resize_file(file, content.size() / 2);
    });
    TStringList names;
    std::optional<std::string> error;
    try {
      CollectTrailingNames(file, names);
    } catch (const EFOpenError& failure) {
      error = failure.Message();
    }
    SetAfterReadHook({});
    if (changedReads == 1) {
      EXPECT_FALSE(error) << *error;
      EXPECT_EQ(Strings(names), WholeScan(ReadBytes(file)));
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(FileErrorReason(*error, "open", file), kChangedWhileRead);
      EXPECT_EQ(names.Count(), 0u);
    }
  }
}

// Files that cannot be read give the errors of the whole-file read, each in its place.
TEST_F(ReadFromEndTest, EachFileEndsInItsOrderWithTheWholeReadsError) {
  const std::vector<FileToRead> files = {{Write("a.ogf", Bytes({0, 0x61}))},
                                         {Dir() / "missing.ogf"},
                                         {Dir()},
                                         {Write("b.ogf", Bytes({0, 0x62}))},
                                         {Dir() / "no-folder" / "c.ogf"}};
  std::vector<std::size_t> reported;
  CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t index, FileNames& result) {
    reported.push_back(index);
    std::optional<std::string> wholeError;
    TStringList wholeNames;
    try {
      CollectTrailingNames(files[index].path, wholeNames);
    } catch (const EFOpenError& error) {
      wholeError = error.Message();
    }
    EXPECT_EQ(Strings(result.names), Strings(wholeNames)) << files[index].path;
    ASSERT_EQ(result.error.has_value(), wholeError.has_value()) << files[index].path;
    if (wholeError) {
      EXPECT_EQ(EFOpenError(*result.error).Message(), *wholeError);
    }
  });
  EXPECT_EQ(reported, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
}

}  // namespace
