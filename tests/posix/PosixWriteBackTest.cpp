// On Linux a file counts as changed recently for as long as the kernel may hold its written pages,
// which its write-back settings tell: a writer through a shared mapping moves no stamp until then.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/common/Steadiness.h"
#include "engine/posix/Testing.h"
#include "engine/posix/WriteBack.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::seconds;

// Takes every byte offered and counts the readings begun again.
class RestartCounter : public FromEndConsumer {
 public:
  bool ScanChunk(std::size_t, std::span<const char>, bool, const ReadFollowing&) override {
    return true;
  }
  void Restart(std::size_t) override { ++restarts; }
  void Ended(std::size_t, const FileError* error) override { failed = failed || error; }

  int restarts = 0;
  bool failed = false;
};

// The kernel's own settings again, whatever the test set.
struct RestoreKernelSettings {
  ~RestoreKernelSettings() { SetWriteBackSettings(kWriteBackSettings); }
};

class PosixWriteBackTest : public TempDirTest {
 protected:
  // A folder laid out as /proc/sys/vm, with the settings that are given.
  fs::path Settings(const std::string& name, const std::optional<std::string>& expire,
                    const std::optional<std::string>& interval) {
    const fs::path folder = Dir() / name;
    fs::create_directory(folder);
    if (expire) WriteBytes(folder / "dirty_expire_centisecs", *expire + "\n");
    if (interval) WriteBytes(folder / "dirty_writeback_centisecs", *interval + "\n");
    return folder;
  }
};

TEST_F(PosixWriteBackTest, TheWindowLastsAsLongAsTheKernelMayHoldAWrittenPage) {
  const struct {
    std::optional<std::string> expire;
    std::optional<std::string> interval;
    seconds window;
  } cases[] = {
      {"3000", "500", seconds(60)},  // the kernel's defaults: the least window
      {"60000", "500", seconds(605)},
      {"5950", "100", seconds(61)},  // part of a second counts as a whole one
      {"0", "6100", seconds(61)},
      {"60000", "0", seconds::max()},  // no flusher wakes on its own
      {"60000", std::nullopt, seconds(60)},
      {std::nullopt, "500", seconds(60)},
      {"many", "500", seconds(60)},
  };
  int number = 0;
  for (const auto& c : cases) {
    const fs::path folder = Settings(std::to_string(number++), c.expire, c.interval);
    EXPECT_EQ(UnsettledWindowFrom(folder), c.window)
        << c.expire.value_or("none") << " + " << c.interval.value_or("none");
  }
  EXPECT_EQ(UnsettledWindowFrom(Dir() / "missing"), kLeastUnsettledWindow);
}

// A file older than the least window but younger than the kernel's is read a second time and
// compared, by plain calls and in a batch; where the settings write its pages back sooner, once.
TEST_F(PosixWriteBackTest, AFileOlderThanAMinuteIsReadTwiceWhileItsPagesMayBeHeld) {
  const RestoreKernelSettings restore;
  const fs::path file = Dir() / "aged.ogf";
  WriteBytes(file, std::string(100 << 10, 'x') + kTwoNames);
  const fs::path held = Settings("held", "60000", "500");
  const fs::path flushed = Settings("flushed", "3000", "500");
  // No stamp can be set back: the file has to age.
  std::this_thread::sleep_for(kLeastUnsettledWindow + seconds(2));
  for (const auto& [settings, readings] : {std::pair{held, 2}, std::pair{flushed, 1}}) {
    SetWriteBackSettings(settings);
    const auto restarts = [&](std::size_t copies) {
      const std::vector<FileToRead> files(copies, FileToRead{file.native()});
      RestartCounter counter;
      ReadFilesFromEnd(files, kReadBudget, counter);
      EXPECT_FALSE(counter.failed) << settings;
      return counter.restarts;
    };
    {
      const RingRefused refused(ENOSYS);
      EXPECT_EQ(restarts(1), readings - 1) << "plain calls, " << settings;
    }
    if (RingAvailable()) {
      EXPECT_EQ(restarts(8), 8 * (readings - 1)) << "batched, " << settings;
    }
  }
}

}  // namespace
