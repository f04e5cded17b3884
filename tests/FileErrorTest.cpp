#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Testing.h"
#include "tests/FileErrors.h"
#include "tests/MemoryLimit.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using Kind = FileError::Kind;

constexpr std::size_t kMiB = std::size_t{1} << 20;

// A device, as each system names it.
#ifdef _WIN32
const fs::path kDevice = L"NUL";
#else
const fs::path kDevice = "/dev/null";
#endif

class FileErrorTest : public TempDirTest {};

// Each way of reading tells the same kind: the whole read, a file read from its end alone, and
// many together, which go through the system's batches where it has them.
TEST_F(FileErrorTest, EachFailureHasItsKindHoweverTheFileIsRead) {
  const struct {
    fs::path path;
    Kind kind;
  } cases[] = {
      {Dir() / "missing.ogf", Kind::kNotFound},
      {Dir() / "no-folder" / "a.ogf", Kind::kNotFound},
      {Dir(), Kind::kFolder},
      {kDevice, Kind::kNotRegularFile},
  };
  std::vector<fs::path> together;
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) together.push_back(c.path);
  }
  const std::vector<std::string> batched = FromEndOutcomes(together);
  for (std::size_t i = 0; i < together.size(); ++i) {
    const auto& c = cases[i % std::size(cases)];
    SCOPED_TRACE(PathText(c.path));
    EXPECT_EQ(Described(WholeReadError(c.path), c.path), KindName(c.kind));
    EXPECT_EQ(FromEndOutcomes({c.path}), std::vector<std::string>{KindName(c.kind)});
    EXPECT_EQ(batched[i], KindName(c.kind));
  }
}

TEST_F(FileErrorTest, AFileThatKeepsChangingIsChangedWhileRead) {
  const fs::path file = Dir() / "growing.ogf";
  WriteBytes(file, kTwoNames);
  // Every read finds the file grown since the last.
  SetAfterReadHook([&] { std::ofstream(file, std::ios::binary | std::ios::app) << 'x'; });
  const std::string whole = Described(WholeReadError(file), file);
  const std::vector<std::string> fromEnd = FromEndOutcomes({file});
  SetAfterReadHook({});
  EXPECT_EQ(whole, KindName(Kind::kChangedWhileRead));
  EXPECT_EQ(fromEnd, std::vector<std::string>{KindName(Kind::kChangedWhileRead)});
}

TEST_F(FileErrorTest, RunningOutOfMemoryIsOutOfMemoryWithTheSystemsCode) {
  const fs::path large = Dir() / "large.ogf";
  WriteBytes(large, "");
  fs::resize_file(large, 96 * kMiB);  // sparse: takes no disk space
  const fs::path longName = Dir() / "long-name.ogf";
  WriteBytes(longName, std::string(2, '\0') + std::string(24 * kMiB, 'n') + '\0');
  const std::optional<std::string> outcome = ErrorWithSpareMemory(16 * kMiB, [&] {
    const std::optional<FileError> whole = WholeReadError(large);
    const bool systemCode = whole && whole->code == OutOfMemoryErrorCode();
    throw Exception(Described(whole, large) + (systemCode ? "" : ", not the system's code") + "; " +
                    FromEndOutcomes({longName}).front());
  });
  if (!outcome) GTEST_SKIP() << "the memory cannot be limited here";
  EXPECT_EQ(*outcome, KindName(Kind::kOutOfMemory) + "; " + KindName(Kind::kOutOfMemory));
}

// The read-only mark stops a save before it writes anything, on every system and for root too.
TEST_F(FileErrorTest, ASaveOverAReadOnlyFileIsNoAccessWhenItsFileIsCreated) {
  const fs::path list = Dir() / "list.txt";
  WriteBytes(list, "old\r\n");
  fs::permissions(list, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const std::optional<FileError> error = ReplaceFileContents(list, std::string_view("new\r\n"));
  EXPECT_EQ(Described(error, list), KindName(Kind::kNoAccess));
  EXPECT_TRUE(error && error->step == FileError::Step::kCreate);
  EXPECT_EQ(ReadBytes(list), "old\r\n");
}

}  // namespace
