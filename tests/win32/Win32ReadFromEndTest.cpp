#include <gtest/gtest.h>

#include <fstream>

#include "classes/SysUtils.h"
#include "cli/NamesPrinter.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Each file's names, or its error message.
std::vector<std::string> Outcomes(const std::vector<FileToRead>& files) {
  std::vector<std::string> outcomes;
  CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t, FileNames& result) {
    std::string outcome = result.error ? "error " + EFOpenError(*result.error).Message() : "";
    for (const std::string& name : Strings(result.names)) outcome += name + " ";
    outcomes.push_back(outcome);
  });
  return outcomes;
}

class Win32ReadFromEndTest : public TempDirTest {};

// A 32-bit process cannot hold this file, but its end is all that is read.
TEST_F(Win32ReadFromEndTest, AFileLargerThanTheAddressSpaceGivesItsNames) {
  const fs::path huge = Dir() / "huge.ogf";
  const std::string block = Bytes({0, 0, 'a', 0, 'b', 0});
  WriteBytes(huge, "");
  fs::resize_file(huge, (std::uintmax_t{5} << 30) - block.size());
  std::ofstream(huge, std::ios::binary | std::ios::app) << block;
  EXPECT_EQ(Outcomes({{huge}}), std::vector<std::string>{"b a "});
}

// Under Wine, Z: is the Linux root, whose pseudo-files report a size of 0: they are read whole.
TEST(Win32ReadFromEnd, AFileThatReportsNoSizeIsReadWhole) {
  const fs::path pseudo = L"Z:\\proc\\self\\environ";
  if (!fs::exists(pseudo))
    GTEST_SKIP() << "would check that a file that reports no size is read whole; only Wine "
                    "has such a file here, its Linux pseudo-files";
  TStringList whole;
  CollectTrailingNames(pseudo, whole);
  ASSERT_GT(whole.Count(), 0u);
  std::string expected;
  for (const std::string& name : whole) expected += name + " ";
  EXPECT_EQ(Outcomes({{pseudo}}), std::vector<std::string>{expected});
}

}  // namespace
