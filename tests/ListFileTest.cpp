/*
 * Checks what saving a name list leaves on disk, through SaveToFile with a full path and
 * WriteListFile with a program's path. Each test works in the folder that Dir() gives. Besides the
 * bytes, most tests compare the folder's entries, so that a leftover file shows. The refusals
 * share ExpectCreateError, which needs the obstacle to be in place before it is called, as it
 * records the state first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "classes/SysUtils.h"
#include "names/ListFile.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class SaveToFileTest : public TempDirTest {
 protected:
  fs::path Target() const { return Dir() / kListFileName; }
};

TEST_F(SaveToFileTest, WritesEachNameWithCrLf) {
  const struct {
    const char* what;
    TStringList list;
    std::string bytes;
  } cases[] = {
      {"two names", List({"def", "abc"}), "def\r\nabc\r\n"},
      {"equal names", List({"a", "a"}), "a\r\na\r\n"},
      {"high bytes, no byte-order mark", List({Bytes({0xEF, 0xBB, 0xBF, 0x80, 0xFF})}),
       Bytes({0xEF, 0xBB, 0xBF, 0x80, 0xFF, 0x0D, 0x0A})},
      {"empty list", List({}), ""},
  };
  // The cases share one target, so each save after the first replaces the file of the case before.
  for (const auto& c : cases) {
    c.list.SaveToFile(Target());
    EXPECT_EQ(ReadBytes(Target()), c.bytes) << c.what;
  }
  EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()}) << "a temporary file was left";
}

TEST_F(SaveToFileTest, AnEmptyListReplacesALongerFile) {
  WriteBytes(Target(), "old\r\nlonger\r\n");
  List({}).SaveToFile(Target());
  EXPECT_EQ(fs::file_size(Target()), 0u);
}

// Refused with the create error; the old file and the folder stay exactly as they were.
void ExpectCreateError(const fs::path& target, const fs::path& dir) {
  const std::vector<fs::path> before = Entries(dir);
  // Stays empty for a missing target or a folder; the entries alone then tell whether anything
  // changed.
  const std::string old = fs::is_regular_file(target) ? ReadBytes(target) : "";
  try {
    List({"new"}).SaveToFile(target);
    ADD_FAILURE() << "no error for " << target;
  } catch (const EFCreateError& error) {
    FileErrorReason(error.Message(), "create", target);
  }
  EXPECT_EQ(Entries(dir), before);
  if (fs::is_regular_file(target)) {
    EXPECT_EQ(ReadBytes(target), old);
  }
}

TEST_F(SaveToFileTest, AReadOnlyListFileIsNotReplaced) {
  WriteBytes(Target(), "old\r\n");
  fs::permissions(Target(),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  ExpectCreateError(Target(), Dir());
}

TEST_F(SaveToFileTest, AFolderThatDoesNotExistIsACreateError) {
  // The parent is listed, so a save that created the missing folder would show.
  ExpectCreateError(Dir() / "missing" / kListFileName, Dir());
}

TEST_F(SaveToFileTest, AFolderInTheListFilesPlaceIsACreateError) {
  fs::create_directory(Target());
  ExpectCreateError(Target(), Dir());
}

TEST_F(SaveToFileTest, TheListFileGoesBesideTheProgramGiven) {
  fs::create_directory(Dir() / "program");
  // The program's file does not exist here; its path alone decides where the list goes.
  WriteListFile(List({"def", "abc"}), Dir() / "program" / "Quenlarch.exe");
  EXPECT_EQ(ReadBytes(Dir() / "program" / kListFileName), "def\r\nabc\r\n");
  EXPECT_EQ(Entries(Dir() / "program"), std::vector<fs::path>{Dir() / "program" / kListFileName});
}

}  // namespace
