#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <fstream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cli/NamesPrinter.h"
#include "engine/FileIO.h"
#include "engine/ReadFromEnd.h"
#include "engine/posix/IoRing.h"
#include "engine/posix/Testing.h"
#include "names/TrailingNames.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"
#include "tests/posix/PosixTests.h"
#include "tests/posix/SocketFolderTest.h"
#include "tests/posix/SystemCallFilter.h"

namespace {

namespace fs = std::filesystem;

// From now on the kernel answers every such call of this process with the error.
void RefuseSystemCall(unsigned call, int error) {
  sock_filter rules[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  FilterSystemCalls(rules);
}

// As a container's seccomp filter does.
void FilterRingSetup(int error) {
  RefuseSystemCall(__NR_io_uring_setup, error);
}

class PosixBatchedReadTest : public SocketFolderTest {
 protected:
  // Files of every kind that the walk or the command line can name, more than one batch holds.
  std::vector<fs::path> FilesOfEveryKind() {
    const fs::path empty = Dir() / "empty.ogf";
    WriteBytes(empty, "");
    std::string manyNames(2, '\0');
    for (int i = 0; i < 100000; ++i) manyNames += "name" + std::to_string(i) + '\0';
    std::vector<fs::path> files = {empty,        "/dev/null",           "/proc/version",
                                   Dir(),        Dir() / "missing.ogf", Dir() / "missing" / "x.ogf",
                                   BoundSocket()};
    WriteBytes(Dir() / "many.ogf", manyNames);
    files.push_back(Dir() / "many.ogf");
    for (int i = 0; i < 150; ++i) {
      files.push_back(Dir() / ("small" + std::to_string(i) + ".ogf"));
      WriteBytes(files.back(),
                 std::string(i * 37, 'x') + Bytes({0, 0, 'n', 0}) + std::to_string(i));
    }
    return files;
  }
};

TEST_F(PosixBatchedReadTest, PlainCallsGiveWhatTheBatchGives) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = FilesOfEveryKind();
  const std::vector<std::string> batched = Outcomes(files);
  ASSERT_EQ(batched.size(), files.size());
  EXPECT_EQ(batched[3],
            "3: error Cannot open file \"" + PathText(Dir()) + "\". " + ReasonOf(EISDIR));
  EXPECT_EQ(batched[0], "0:");
  EXPECT_EQ(batched[1], "1: error Cannot open file \"/dev/null\". " + std::string(kNotRegularFile));
  EXPECT_EQ(batched[6],
            "6: error Cannot open file \"" + PathText(files[6]) + "\". " + kNotRegularFile);
  EXPECT_EQ(batched[7].substr(0, 19), "7: name99999 name99");
  for (const int refusal : {ENOSYS, EPERM}) {
    const RingRefused refused(refusal);
    EXPECT_EQ(Outcomes(files), batched) << ReasonOf(refusal);
  }
  // A budget too small for two files at once reads them one by one, to the same outcomes.
  for (const std::size_t budget : {std::size_t{0}, std::size_t{64} << 10}) {
    EXPECT_EQ(Outcomes(files, budget), batched) << "a budget of " << budget;
  }
}

// Keeps all that it takes of each file until the file's reading ends, and counts it as held, as
// a reader of long names does; records the most that it held at once.
class KeepingConsumer : public FromEndConsumer {
 public:
  explicit KeepingConsumer(std::size_t files) : held_(files) {}

  bool ScanChunk(std::size_t index, std::span<const char> bytes, bool /*atStart*/,
                 const ReadFollowing& /*readFollowing*/) override {
    held_[index] += bytes.size();
    total_ += bytes.size();
    most = std::max(most, total_);
    return true;
  }
  void Restart(std::size_t index) override { total_ -= std::exchange(held_[index], 0); }
  void Ended(std::size_t index, const FileError* error) override {
    if (error) errors.push_back(EFOpenError(*error).Message());
    Restart(index);
  }
  std::size_t Held(std::size_t index, std::size_t coming) const override {
    return held_[index] + coming;
  }

  std::size_t most = 0;
  std::vector<std::string> errors;

 private:
  std::vector<std::size_t> held_;
  std::size_t total_ = 0;
};

// What a batch holds at once stays within the budget that it is given, but for the one read that
// a file which needs more than is left makes alone.
TEST_F(PosixBatchedReadTest, WhatTheFilesReadAtOnceHoldStaysWithinTheBudget) {
  SKIP_WITHOUT_RING();
  constexpr std::size_t kFileSize = std::size_t{256} << 10;
  std::vector<FileToRead> files;
  for (int i = 0; i < 40; ++i) {
    const fs::path file = Dir() / ("f" + std::to_string(i) + ".ogf");
    WriteBytes(file, std::string(kFileSize, static_cast<char>('a' + i % 26)));
    files.push_back({file.native()});
  }
  const auto mostHeld = [&](std::size_t budget) {
    KeepingConsumer consumer(files.size());
    ReadFilesFromEnd(files, budget, consumer);
    EXPECT_TRUE(consumer.errors.empty()) << consumer.errors.front();
    return consumer.most;
  };
  EXPECT_LE(mostHeld(kFileSize), 2 * kFileSize);
  EXPECT_LE(mostHeld(4 * kFileSize), 5 * kFileSize);
  // With room for them, many files are read at once.
  EXPECT_GT(mostHeld(kReadBudget), 5 * kFileSize);
}

// The same where the kernel itself refuses io_uring.
TEST_F(PosixBatchedReadTest, AFilterThatRefusesTheRingLeavesThePlainCalls) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = FilesOfEveryKind();
  const std::vector<std::string> batched = Outcomes(files);
  for (const int refusal : {ENOSYS, EPERM}) {
    const std::string outcome = ErrorInChild([&] {
      FilterRingSetup(refusal);
      if (Outcomes(files) != batched) throw Exception("plain calls gave other outcomes");
    });
    if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kNoError) << ReasonOf(refusal);
  }
}

// A read of the ring that comes short goes back into the ring for the rest: with each of its reads
// cut to fewer bytes than a chunk, and every plain read at an offset refused, the batch still
// reads each file, twice where it was just written, to the outcomes of whole reads.
TEST_F(PosixBatchedReadTest, AReadThatComesShortGoesBackIntoTheRing) {
  SKIP_WITHOUT_RING();
  std::vector<fs::path> files;
  for (int i = 0; i < 40; ++i) {
    files.push_back(Dir() / ("f" + std::to_string(i) + ".ogf"));
    WriteBytes(files.back(), std::string(i * 997, 'x') + kTwoNames + std::to_string(i));
  }
  const std::vector<std::string> whole = Outcomes(files);
  for (const std::size_t cap : {7, 1000}) {
    const std::string outcome = ErrorInChild([&] {
      SetIoRingReadCap(cap);
      RefuseSystemCall(__NR_pread64, EPERM);
      if (Outcomes(files) != whole) throw Exception("reads cut short gave other outcomes");
    });
    if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kNoError) << "reads of " << cap << " bytes";
  }
}

// A file far larger than the memory allowed, with a small block: its end is all that is read.
TEST_F(PosixBatchedReadTest, MemoryGrowsWithTheBlockNotTheFile) {
  const fs::path huge = Dir() / "huge.ogf";
  const std::string block = Bytes({0, 0, 'a', 0, 'b', 0});
  WriteBytes(huge, "");
  fs::resize_file(huge, (std::uintmax_t{4} << 30) - block.size());  // sparse: takes no disk space
  std::ofstream(huge, std::ios::binary | std::ios::app) << block;
  const std::vector<fs::path> files(8, huge);  // enough to take the batched path
  for (const int refusal : {0, EPERM}) {
    const RingRefused refused(refusal);
    const std::optional<std::string> outcome = ErrorWithSpareMemory(std::size_t{64} << 20, [&] {
      const std::vector<std::string> outcomes = Outcomes(files);
      if (outcomes.at(7) != "7: b a") throw Exception("not the names: " + outcomes.at(7));
    });
    if (!outcome) GTEST_SKIP() << "the memory cannot be limited here";
    EXPECT_EQ(*outcome, kNoError) << (refusal ? "plain calls" : "batched");
  }
}

}  // namespace
