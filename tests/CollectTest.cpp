#include <gtest/gtest.h>

#include "classlib/SysUtils.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

class CollectTrailingNamesTest : public TempDirTest {};

TEST_F(CollectTrailingNamesTest, ReadsTheWholeFile) {
  const fs::path input = Dir() / "model.ogf";
  std::string content(1 << 20, 'x');  // a large body before the block
  content += Bytes({0, 0, 0x61, 0x62, 0, 0x63});
  WriteBytes(input, content);
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"c", "ab"}));
}

TEST_F(CollectTrailingNamesTest, ScansAReadOnlyFile) {
  const fs::path input = Dir() / "locked.ogf";
  WriteBytes(input, Bytes({0, 0x61, 0}));
  fs::permissions(input, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(Strings(names), std::vector<std::string>{"a"});
}

TEST_F(CollectTrailingNamesTest, AnEmptyFileGivesNoNames) {
  const fs::path input = Dir() / "empty.ogf";
  WriteBytes(input, "");
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(names.Count(), 0u);
}

// The message names the file and gives the system's reason; the list keeps what it held.
void ExpectOpenError(const fs::path& input) {
  TStringList names;
  names.Add("kept");
  try {
    CollectTrailingNames(input, names);
    ADD_FAILURE() << "no error for " << input;
  } catch (const EFOpenError& error) {
    FileErrorReason(error.Message(), "open", input);
  }
  EXPECT_EQ(Strings(names), std::vector<std::string>{"kept"});
}

TEST_F(CollectTrailingNamesTest, AFileThatCannotBeReadIsAnError) {
  ExpectOpenError(Dir() / "missing.ogf");
  ExpectOpenError(Dir() / "missing-folder" / "x.ogf");
  ExpectOpenError(Dir());
}

}  // namespace
