#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "platform/posix/ProcessStart.h"
#include "tests/posix/PosixWriteTest.h"

namespace {

namespace fs = std::filesystem;

// A save leaves no temporary file behind, whether it succeeds or fails, and whether the new list
// goes into an unnamed file or, where the file system has none, a named one. The programs prepare
// the process as they start, so that a file-size limit fails the write instead of ending them; the
// failure names the list and the system's reason.
TEST_F(PosixWriteTest, ASaveLeavesNoTemporaryFileBehind) {
  const std::string tooLarge = "Cannot write file \"" + Target().string() + "\". File too large";
  const struct {
    bool unnamedFiles;
    rlim_t sizeLimit;
    std::string_view error;
    const char* content;
  } cases[] = {
      {true, RLIM_INFINITY, kNoError, "new\r\n"},
      {true, 4, tooLarge, "old\r\n"},
      {false, RLIM_INFINITY, kNoError, "new\r\n"},
      {false, 4, tooLarge, "old\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unnamedFiles ? "unnamed files" : "no unnamed files");
    WriteBytes(Target(), "old\r\n");
    ::chmod(Target().c_str(), 0600);
    const std::string error = ErrorInChild([&] {
      PrepareProcess();
      if (!c.unnamedFiles) RefuseUnnamedFiles();
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      SaveNew(Target());
    });
    if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(Target()), c.content);
    EXPECT_EQ(StatusOf(Target()).st_mode & 0777, 0600u);
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
  }
}

// A list named without a folder is saved in the working folder, which is also where the leftovers
// of a killed save are removed from.
TEST_F(PosixWriteTest, AListNamedWithoutAFolderIsSavedInTheWorkingFolder) {
  for (const bool unnamedFiles : {true, false}) {
    SCOPED_TRACE(unnamedFiles ? "unnamed files" : "no unnamed files");
    WriteBytes(Target(), "old\r\n");
    WriteBytes(Dir() / ".Quenlarch.txt.123", "new\r\n");
    const std::string error = ErrorInChild([&] {
      if (::chdir(Dir().c_str()) != 0) throw std::runtime_error("cannot enter the folder");
      if (!unnamedFiles) RefuseUnnamedFiles();
      SaveNew(kListFileName);
    });
    if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
    EXPECT_EQ(error, kNoError);
    EXPECT_EQ(ReadBytes(Target()), "new\r\n");
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
  }
}

// What is replaced is the list's own entry: a symbolic link there gives way to the new list, and
// what it pointed to stays as it was, even where the link's target could not be replaced.
TEST_F(PosixWriteTest, ASymbolicLinkInTheListsPlaceIsReplacedNotFollowed) {
  const fs::path readOnly = Dir() / "read-only.txt";
  WriteBytes(readOnly, "kept\r\n");
  ::chmod(readOnly.c_str(), 0444);
  const fs::path folder = Dir() / "folder";
  fs::create_directory(folder);
  for (const fs::path& to : {readOnly, folder, Dir() / "missing.txt"}) {
    fs::remove(Target());
    fs::create_symlink(to, Target());
    SaveNew(Target());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Target()))) << to;
    EXPECT_EQ(ReadBytes(Target()), "new\r\n") << to;
  }
  EXPECT_EQ(ReadBytes(readOnly), "kept\r\n");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(Entries(Dir()), (std::vector<fs::path>{Target(), folder, readOnly}));
}

}  // namespace
