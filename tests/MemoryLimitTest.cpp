#include <gtest/gtest.h>

#include <functional>

#include "names/ListFile.h"
#include "names/TrailingNames.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMiB = std::size_t{1} << 20;

class MemoryLimitTest : public TempDirTest {};

// Wherever memory runs out, the message names the file of that phase and says that memory ran
// out: the input for its buffer and its names, the list file for its text, which then stays as it
// was.
TEST_F(MemoryLimitTest, RunningOutOfMemoryNamesTheFileOfThePhase) {
  const fs::path large = Dir() / "large.ogf";
  WriteBytes(large, "");
  fs::resize_file(large, 96 * kMiB);  // sparse: takes no disk space
  const fs::path manyNames = Dir() / "names.ogf";
  WriteShortNames(manyNames, 2 * kMiB);
  const fs::path list = Dir() / kListFileName;
  WriteBytes(list, "old\r\n");
  const TStringList longName = List({std::string(24 * kMiB, 'n')});

  const struct {
    const char* phase;
    std::function<void()> body;
    const char* verb;
    fs::path file;
  } cases[] = {
      {"the buffer", CollectingNamesOf(large), "open", large},
      {"the scan", CollectingNamesOf(manyNames), "open", manyNames},
      {"the list text", [&] { longName.SaveToFile(list); }, "create", list},
  };
  for (const auto& c : cases) {
    const std::optional<std::string> error = ErrorWithSpareMemory(16 * kMiB, c.body);
    if (!error) GTEST_SKIP() << "the memory cannot be limited here";
    const std::string reason = FileErrorReason(*error, c.verb, c.file);
    EXPECT_EQ(reason, TrimSystemText(SysErrorMessage(OutOfMemoryErrorCode()))) << c.phase;
    EXPECT_TRUE(reason.starts_with("Not enough memory")) << c.phase << ": " << reason;
  }
  EXPECT_EQ(ReadBytes(list), "old\r\n");
  EXPECT_EQ(Entries(Dir()), (std::vector<fs::path>{list, large, manyNames}));
}

}  // namespace
