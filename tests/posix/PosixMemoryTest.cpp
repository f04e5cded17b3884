#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <map>

#include "classlib/posix/Memory.h"
#include "names/ListFile.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// From now on the process may map only budget bytes more than it has mapped already.
void LimitMappedMemory(std::size_t budget) {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + budget;
  const rlimit both{limit, limit};
  if (::setrlimit(RLIMIT_AS, &both) != 0) throw Unavailable{"cannot limit the address space"};
}

class PosixMemoryTest : public TempDirTest {};

// Wherever memory runs out, the message names the file of that phase and says that memory ran
// out: the input for its buffer and its names, the list file for its text, which then stays as it
// was.
TEST_F(PosixMemoryTest, RunningOutOfMemoryNamesTheFileOfThePhase) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  }
  const fs::path huge = Dir() / "huge.ogf";
  WriteBytes(huge, "");
  fs::resize_file(huge, std::uintmax_t{4} << 30);  // sparse: takes no disk space
  const fs::path manyNames = Dir() / "names.ogf";
  std::string pairs;
  for (std::size_t i = 0; i < 8 * kMiB; ++i) pairs.append("a", 2);
  WriteBytes(manyNames, pairs);
  const fs::path list = Dir() / kListFileName;
  WriteBytes(list, "old\r\n");

  const auto collect = [](const fs::path& input) {
    return [input] {
      LimitMappedMemory(64 * kMiB);
      TStringList names;
      CollectTrailingNames(input, names);
    };
  };
  const auto save = [&] {
    const TStringList names = List({std::string(48 * kMiB, 'n')});
    LimitMappedMemory(32 * kMiB);
    names.SaveToFile(list);
  };
  const struct {
    const char* phase;
    std::function<void()> body;
    const char* verb;
    fs::path file;
  } cases[] = {
      {"the buffer", collect(huge), "open", huge},
      {"the scan", collect(manyNames), "open", manyNames},
      {"the list text", save, "create", list},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileErrorReason(ErrorInChild(c.body), c.verb, c.file), ReasonOf(ENOMEM)) << c.phase;
  }
  EXPECT_EQ(ReadBytes(list), "old\r\n");
  EXPECT_EQ(Entries(Dir()), (std::vector<fs::path>{list, huge, manyNames}));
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
