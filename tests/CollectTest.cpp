#include <gtest/gtest.h>

#include <algorithm>

#include "classlib/FileIO.h"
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

// The size that a file reports only sizes the first buffer: the content is every byte that reads
// give, and only those. A file's read stops short only at its end; pseudo-files may give less at a
// time, but they report nothing, their exact size, or more than they hold.
TEST(ReadToEnd, KeepsEveryByteReadWhateverSizeTheFileReported) {
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  constexpr std::size_t kWhole = std::size_t{1} << 30;
  const struct {
    std::vector<std::size_t> reported;
    std::vector<std::size_t> chunks;
  } cases[] = {
      {{0, 1, 4096, 9999, 10000, 10001, 1 << 20}, {kWhole}},
      {{0, 10000, 10001, 1 << 20}, {1, 4096, kWhole}},
  };
  for (const auto& c : cases) {
    for (const std::size_t reported : c.reported) {
      for (const std::size_t chunk : c.chunks) {
        std::size_t at = 0;
        const FileContent content = ReadToEnd("x.ogf", reported, [&](std::span<char> into) {
          const std::size_t got = std::min({into.size(), chunk, bytes.size() - at});
          std::copy_n(bytes.data() + at, got, into.data());
          at += got;
          return got;
        });
        EXPECT_EQ(std::string(content.Bytes().begin(), content.Bytes().end()), bytes)
            << reported << " bytes reported, read " << chunk << " at most at a time";
      }
    }
  }
}

}  // namespace
