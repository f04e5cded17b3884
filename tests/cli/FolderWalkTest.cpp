// The walk of -r on its own: trees deeper than Windows' path limit (PosixWalkTest goes past
// Linux's), the order of the files and when they come, native names whatever they hold, and
// folders that cannot be listed reported with the system's reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/FolderWalk.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

namespace fs = std::filesystem;

// The form in which the test itself may make paths of any length.
fs::path Creatable(const fs::path& path) {
#ifdef _WIN32
  return L"\\\\?\\" + fs::absolute(path).native();
#else
  return path;
#endif
}

class FolderWalkTest : public TempDirTest {
 protected:
  // The deep tree goes first, from its bottom up, in the form that reaches all of it.
  void TearDown() override {
    std::error_code ignored;
    if (!deep.empty()) fs::remove(Creatable(deep / "deep.ogf"), ignored);
    for (fs::path folder = deep; folder != Dir() && !folder.empty(); folder = folder.parent_path())
      fs::remove(Creatable(folder), ignored);
    TempDirTest::TearDown();
  }

  // The walk's files, with each error that it reported.
  std::vector<fs::path> Walk(const fs::path& folder) {
    std::vector<fs::path> found;
    WalkOgfFiles(
        folder, [&](const FileToRead& file) { found.push_back(file.path); },
        [this](const fs::path& folderNotListed, const FileError& error) {
          unlisted.push_back(folderNotListed);
          reasons.push_back(error.cause);
        });
    return found;
  }

  std::vector<fs::path> unlisted;
  std::vector<std::string> reasons;
  fs::path deep;
};

TEST_F(FolderWalkTest, FindsAndReadsFilesPastMaxPath) {
  deep = Dir();
  for (int level = 0; level < 8; ++level) deep /= std::string(40, static_cast<char>('a' + level));
  ASSERT_GT(deep.native().size(), 300u);
  fs::create_directories(Creatable(deep));
  WriteBytes(Creatable(deep / "deep.ogf"), kTwoNames);
  WriteBytes(Creatable(Dir() / "top.ogf"), kTwoNames);

  const std::vector<fs::path> found = Walk(Dir());
  EXPECT_TRUE(reasons.empty()) << reasons.front();
  ASSERT_EQ(found, (std::vector<fs::path>{deep / "deep.ogf", Dir() / "top.ogf"}));
  TStringList names;
  CollectTrailingNames(found.front(), names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"def", "abc"}));
}

// The files come in the byte order of their shown paths, UTF-8 on every platform, though each
// folder is sorted on its own: a subfolder sorts as its name and the separator.
TEST_F(FolderWalkTest, FilesComeInTheByteOrderOfTheirWholePaths) {
  const std::u8string names[] = {u8"a/c/d.ogf", u8"ab.ogf",         u8"a.ogf",
                                 u8"a-x.ogf",   u8"\U0001F600.ogf", u8"a/b.ogf",
                                 u8"B.OGF",     u8"\uFF21.ogf",     u8"z.ogf"};
  std::vector<fs::path> files;
  for (const std::u8string& name : names) {
    files.push_back(Dir() / fs::path(name).make_preferred());
    fs::create_directories(files.back().parent_path());
    WriteBytes(files.back(), kTwoNames);
  }
  std::sort(files.begin(), files.end(),
            [](const fs::path& x, const fs::path& y) { return PathText(x) < PathText(y); });
  ASSERT_EQ(PathText(files[1].lexically_relative(Dir())), "a-x.ogf");  // '-' < '.' < '/'
  ASSERT_EQ(PathText(files.back().lexically_relative(Dir())), "\xF0\x9F\x98\x80.ogf");

  EXPECT_EQ(Walk(Dir()), files);
  EXPECT_TRUE(reasons.empty());
}

// Each file is handed on as soon as its folder is listed, before the walk goes on: a folder
// removed meanwhile is missed, and said to be, in its place.
TEST_F(FolderWalkTest, FilesComeAsTheWalkGoes) {
  for (const char* folder : {"a", "b", "c"}) {
    fs::create_directory(Dir() / folder);
    WriteBytes(Dir() / folder / "x.ogf", kTwoNames);
  }
  std::vector<std::string> events;
  WalkOgfFiles(
      Dir(),
      [&](const FileToRead& file) {
        events.push_back(PathText(fs::path(file.path).lexically_relative(Dir())));
        if (events.size() == 1) fs::remove_all(Dir() / "b");
      },
      [&](const fs::path& folder, const FileError&) {
        events.push_back("unlisted " + PathText(folder.lexically_relative(Dir())));
      });
  EXPECT_EQ(events, (std::vector<std::string>{PathText(fs::path("a") / "x.ogf"), "unlisted b",
                                              PathText(fs::path("c") / "x.ogf")}));
}

TEST_F(FolderWalkTest, AFolderThatCannotBeListedIsReportedWithTheSystemsReason) {
  EXPECT_TRUE(Walk(Dir() / "missing").empty());
#ifdef _WIN32
  const int notFound = ERROR_FILE_NOT_FOUND;  // the folder opened by its name
#else
  const int notFound = ENOENT;
#endif
  EXPECT_EQ(unlisted, std::vector<fs::path>{Dir() / "missing"});
  EXPECT_EQ(reasons, std::vector<std::string>{TrimSystemText(SysErrorMessage(notFound))});
}

#ifdef _WIN32
// A name that is no well-formed UTF-16 is found, and read, as the system has it.
TEST_F(FolderWalkTest, NamesThatNoTextCanHoldAreFoundAsTheyAre) {
  const fs::path odd = Dir() / std::wstring{L'\xD800', L'.', L'o', L'g', L'f'};
  WriteBytes(odd, kTwoNames);
  if (!fs::exists(odd) || Entries(Dir()) != std::vector<fs::path>{odd})
    GTEST_SKIP() << "the file system keeps no lone surrogate";
  const std::vector<fs::path> found = Walk(Dir());
  ASSERT_EQ(found, std::vector<fs::path>{odd});
  TStringList names;
  CollectTrailingNames(found.front(), names);
  EXPECT_EQ(names.Count(), 2u);
}
#endif

}  // namespace
