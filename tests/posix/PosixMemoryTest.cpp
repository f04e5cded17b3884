#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "cli/NamesPrinter.h"
#include "engine/posix/Memory.h"
#include "engine/posix/Testing.h"
#include "names/ListFile.h"
#include "names/TrailingNames.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

class PosixMemoryTest : public TempDirTest {
 protected:
  // Made-up kernel files that give the process a cgroup with this much headroom, and nothing
  // else that tells the memory left.
  MemorySources Headroom(std::size_t bytes) {
    const fs::path root = Dir() / "kernel";
    fs::create_directories(root / "fs" / "job");
    WriteBytes(root / "cgroup", "0::/job\n");
    WriteBytes(root / "fs" / "cgroup.controllers", "memory\n");
    WriteBytes(root / "fs" / "job" / "memory.max", std::to_string(bytes) + "\n");
    WriteBytes(root / "fs" / "job" / "memory.current", "0\n");
    return {root / "cgroup", root / "fs", root / "meminfo"};
  }
};

// With little headroom, every large step is checked before it is taken, however small the file:
// the buffer, the list's names, the list text with the list. A step that does not fit is a clear
// error where the system would end the program, and the old list stays as it was.
TEST_F(PosixMemoryTest, WithLittleHeadroomEveryLargeStepIsChecked) {
  const fs::path large = Dir() / "large.ogf";
  WriteBytes(large, std::string(48 * kMiB, 'x'));
  const fs::path manyNames = Dir() / "names.ogf";
  WriteShortNames(manyNames, kMiB);
  const fs::path list = Dir() / kListFileName;
  const TStringList longName = List({std::string(40 * kMiB, 'n')});

  const struct {
    const char* phase;
    std::size_t headroom;
    std::function<void()> body;
    const char* verb;
    fs::path file;
  } cases[] = {
      {"the buffer", 32 * kMiB, CollectingNamesOf(large), "open", large},
      {"the list's names", 16 * kMiB, CollectingNamesOf(manyNames), "open", manyNames},
      {"the list text", 16 * kMiB, [&] { longName.SaveToFile(list); }, "create", list},
  };
  for (const auto& c : cases) {
    WriteBytes(list, "old\r\n");
    const MemorySources sources = Headroom(c.headroom);
    const std::string error = ErrorInChild([&] {
      SetMemorySources(sources);
      c.body();
    });
    EXPECT_EQ(FileErrorReason(error, c.verb, c.file), ReasonOf(ENOMEM)) << c.phase;
    EXPECT_TRUE(ReadBytes(list) == "old\r\n") << c.phase;
    // With room to spare, the same step is taken.
    const MemorySources ample = Headroom(1024 * kMiB);
    EXPECT_EQ(ErrorInChild([&] {
                SetMemorySources(ample);
                c.body();
              }),
              kNoError)
        << c.phase;
  }
}

// A step asks for what it adds at its peak, not again for what is held already, which the kernel
// counts as used: a list whose text fits beside it is saved, and a pipe whose buffer's last growth
// fits beside the bytes read so far is read.
TEST_F(PosixMemoryTest, AStepAsksOnlyForWhatItAdds) {
  const fs::path list = Dir() / kListFileName;
  const TStringList longName = List({std::string(40 * kMiB, 'n')});
  const fs::path fifo = Dir() / "pipe.ogf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // 40 MiB grow the buffer from 32 MiB to 64 MiB: 64 MiB new, 96 MiB with the old one.
  const std::string piped = std::string(40 * kMiB, 'x') + kTwoNames;
  const struct {
    const char* step;
    std::function<void()> body;
  } cases[] = {
      {"the list text", [&] { longName.SaveToFile(list); }},
      {"the pipe's buffer",
       [&] {
         // Open before the reader's open, which would otherwise find no writer and an empty pipe.
         FileDescriptor end(::open(fifo.c_str(), O_RDWR | O_CLOEXEC));
         std::thread writer([&] {
           WriteAll(end.Get(), piped);
           end.Reset();
         });
         std::optional<FileError> error;
         CollectTrailingNamesOfFiles(std::vector<FileToRead>{{fifo.native()}}, kReadBudget,
                                     [&](std::size_t, FileNames& result) { error = result.error; });
         writer.join();
         if (error) throw EFOpenError(*error);
       }},
  };
  const MemorySources sources = Headroom(80 * kMiB);
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorInChild([&] {
                SetMemorySources(sources);
                c.body();
              }),
              kNoError)
        << c.step;
  }
  EXPECT_EQ(ReadBytes(list).size(), 40 * kMiB + 2);
}

// What an earlier look found never lets a large step through: once the kernel's files say that
// nothing is left, small files are still read, but a large one fails cleanly.
TEST_F(PosixMemoryTest, ALargeStepHeedsWhatTheKernelSaysNow) {
  const fs::path small = Dir() / "small.ogf";
  WriteBytes(small, kTwoNames);
  const fs::path large = Dir() / "large.ogf";
  WriteBytes(large, std::string(64 * kMiB, 'x'));
  const MemorySources sources = Headroom(4096 * kMiB);
  const std::string error = ErrorInChild([&] {
    SetMemorySources(sources);
    TStringList names;
    CollectTrailingNames(small, names);
    WriteBytes(sources.cgroupRoot / "job" / "memory.max", "0\n");
    CollectTrailingNames(small, names);
    if (Strings(names) != std::vector<std::string>{"def", "abc", "def", "abc"})
      throw Exception("a small file was not read");
    CollectTrailingNames(large, names);
  });
  EXPECT_EQ(FileErrorReason(error, "open", large), ReasonOf(ENOMEM));
}

// Small steps take a starting allowance and read no kernel file; the first large step looks, and
// once a look has found memory short, every step looks. The kernel's files here say that nothing
// is left, so a step that looks fails.
TEST_F(PosixMemoryTest, SmallStepsLookAtNothingUntilAStepIsLarge) {
  const fs::path small = Dir() / "small.ogf";
  WriteBytes(small, kTwoNames);
  const fs::path large = Dir() / "large.ogf";
  WriteBytes(large, std::string(8 * kMiB, 'x'));
  const auto readSmall = [&] {
    TStringList names;
    CollectTrailingNames(small, names);
    CollectTrailingNamesOfFiles(std::vector<FileToRead>{{small}}, kReadBudget,
                                [](std::size_t, FileNames& r) {
                                  if (r.error) throw EFOpenError(*r.error);
                                });
  };
  const auto readLarge = [&] {
    TStringList names;
    CollectTrailingNames(large, names);
  };
  const struct {
    const char* order;
    std::function<void()> body;
    fs::path failing;
  } cases[] = {
      {"small, then large", [&] { readSmall(), readLarge(); }, large},
      {"large, then small",
       [&] {
         try {
           readLarge();
         } catch (const EFOpenError&) {
         }
         readSmall();
       },
       small},
  };
  const MemorySources nothingLeft = Headroom(0);
  for (const auto& c : cases) {
    const std::string error = ErrorInChild([&] {
      SetMemorySources(nothingLeft);
      c.body();
    });
    EXPECT_EQ(FileErrorReason(error, "open", c.failing), ReasonOf(ENOMEM)) << c.order;
  }
}

// A file with no zero byte, or with a huge last name, costs about what its names hold, not its
// size or a copy more: both paths, in far less memory than the file. Many files read at once
// hold no more of their names than one read after another would.
TEST_F(PosixMemoryTest, ALongRunOfBytesCostsNoCopyOfIt) {
  const fs::path noZero = Dir() / "nozero.ogf";
  WriteBytes(noZero, std::string(96 * kMiB, 'x'));
  const fs::path longName = Dir() / "longname.ogf";
  WriteBytes(longName, Bytes({0, 0}) + std::string(48 * kMiB, 'n') + Bytes({0}));
  const fs::path largeName = Dir() / "largename.ogf";
  WriteBytes(largeName, Bytes({0, 0}) + std::string(2 * kMiB, 'n') + Bytes({0}));
  const struct {
    fs::path file;
    std::size_t copies;  // eight take the batched path
    std::size_t spare;
    std::size_t nameSize;  // of the only name, or 0 for none
  } cases[] = {
      {noZero, 1, 32 * kMiB, 0},
      {noZero, 8, 32 * kMiB, 0},
      {longName, 1, 80 * kMiB, 48 * kMiB},
      {largeName, 1, 40 * kMiB, 2 * kMiB},
      {largeName, 64, 40 * kMiB, 2 * kMiB},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> outcome = ErrorWithSpareMemory(c.spare, [&] {
      const std::vector<FileToRead> files(c.copies, FileToRead{c.file});
      CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t, FileNames& result) {
        if (result.error) throw EFOpenError(*result.error);
        std::size_t size = 0;
        result.names.ForEach([&](std::string_view name) { size = name.size(); });
        if (result.names.Count() > 1 || size != c.nameSize) throw Exception("not the names");
      });
    });
    if (!outcome) GTEST_SKIP() << "the memory cannot be limited here";
    EXPECT_EQ(*outcome, kNoError) << c.file << " x" << c.copies;
  }
}

// The files that tell the memory left, laid out as the kernel lays them out, in a folder of the
// test's own.
struct MemoryFiles {
  const char* what;
  std::map<std::string, std::string> files;  // path below the folder: content
  std::optional<std::uint64_t> available;
};

TEST_F(PosixMemoryTest, AvailableMemoryIsTheLeastThatTheKernelAllows) {
  const std::string meminfo = "MemTotal:  9000 kB\nMemFree:  100 kB\nMemAvailable:  4000 kB\n";
  const MemoryFiles cases[] = {
      {"MemAvailable alone", {{"meminfo", meminfo}, {"cgroup", "0::/\n"}}, 4000 * 1024},
      {"v2: the parent's limit binds, less its use that is not cache to drop",
       {{"meminfo", meminfo},
        {"cgroup", "0::/app/job\n"},
        {"fs/cgroup.controllers", "memory\n"},
        {"fs/app/memory.max", "1000000\n"},
        {"fs/app/memory.current", "600000\n"},
        {"fs/app/memory.stat", "anon 500000\nfile 100000\ninactive_file 80000\n"},
        {"fs/app/job/memory.max", "max\n"},
        {"fs/app/job/memory.current", "500000\n"}},
       1000000 - (600000 - 80000)},
      {"v1: the memory controller's own folder",
       {{"meminfo", meminfo},
        {"cgroup", "5:cpu,cpuacct:/job\n4:memory:/job\n0::/\n"},
        {"fs/memory/memory.limit_in_bytes", "9223372036854771712\n"},
        {"fs/memory/job/memory.limit_in_bytes", "300000\n"},
        {"fs/memory/job/memory.usage_in_bytes", "100000\n"},
        {"fs/memory/job/memory.stat", "cache 60000\ntotal_inactive_file 50000\n"}},
       300000 - (100000 - 50000)},
      {"a container sees its own cgroup at the root",
       {{"meminfo", meminfo},
        {"cgroup", "0::/containers/abc\n"},
        {"fs/cgroup.controllers", "memory\n"},
        {"fs/memory.max", "400000\n"},
        {"fs/memory.current", "100000\n"}},
       300000},
      {"use beyond the limit leaves nothing",
       {{"cgroup", "0::/job\n"},
        {"fs/cgroup.controllers", ""},
        {"fs/job/memory.max", "1000\n"},
        {"fs/job/memory.current", "5000\n"}},
       0},
      {"nothing to read", {}, std::nullopt},
  };
  int number = 0;
  for (const auto& c : cases) {
    const fs::path root = Dir() / std::to_string(++number);
    for (const auto& [path, content] : c.files) {
      fs::create_directories((root / path).parent_path());
      WriteBytes(root / path, content);
    }
    const MemorySources sources{root / "cgroup", root / "fs", root / "meminfo"};
    EXPECT_EQ(AvailableMemory(sources), c.available) << c.what;
  }
}

}  // namespace
