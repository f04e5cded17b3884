#include <gtest/gtest.h>

#include <algorithm>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "engine/common/StreamReading.h"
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

// Reads of any length give the whole content: a pipe's through a buffer that grows, and a file's
// that reported its size only when it holds exactly that many bytes, as a read that ends short,
// or bytes past the size, mean that the file changed while it was read.
TEST(WholeRead, KeepsEveryByteAndTellsAFileThatHeldOtherThanItsSize) {
  std::string bytes(10000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{4096}, std::size_t{1} << 30}) {
    std::size_t at = 0;
    const ReadSome readSome = [&](std::span<char> into) {
      const std::size_t got = std::min({into.size(), chunk, bytes.size() - at});
      std::copy_n(bytes.data() + at, got, into.data());
      at += got;
      return got;
    };
    const FileContent stream = ReadStream("x.ogf", readSome);
    EXPECT_EQ(std::string(stream.Bytes().begin(), stream.Bytes().end()), bytes) << chunk;
    for (const std::size_t reported : {std::size_t{1}, std::size_t{9999}, std::size_t{10000},
                                       std::size_t{10001}, std::size_t{1} << 20}) {
      at = 0;
      const std::optional<FileContent> exact = ReadExactly("x.ogf", reported, readSome);
      ASSERT_EQ(exact.has_value(), reported == bytes.size()) << reported << " reported, " << chunk;
      if (exact) {
        EXPECT_EQ(std::string(exact->Bytes().begin(), exact->Bytes().end()), bytes);
      }
    }
  }
}

}  // namespace
