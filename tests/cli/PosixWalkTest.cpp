// The walk of -r where only descriptors reach: a tree deeper than the system's path limit, and
// what the listing alone tells of each file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "classlib/posix/FileDescriptor.h"
#include "cli/FolderWalk.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A chain of folders under top whose bottom lies past the path limit, with a file there. It is
// made and removed relative to each folder's descriptor, as no path reaches its bottom.
class DeepTree {
 public:
  static constexpr char kFileName[] = "deep.ogf";

  explicit DeepTree(const fs::path& top) : bottom_(top) {
    folders_.emplace_back(::open(top.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    for (int level = 0; bottom_.native().size() <= PATH_MAX; ++level) {
      names_.push_back(std::string(200, static_cast<char>('a' + level % 26)));
      if (::mkdirat(folders_.back().Get(), names_.back().c_str(), 0700) != 0) return;
      folders_.emplace_back(::openat(folders_.back().Get(), names_.back().c_str(),
                                     O_RDONLY | O_DIRECTORY | O_CLOEXEC));
      bottom_ /= names_.back();
    }
    const FileDescriptor file(
        ::openat(folders_.back().Get(), kFileName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    complete_ = file.Valid() && WriteAll(file.Get(), kTwoNames) == 0;
  }

  ~DeepTree() {
    ::unlinkat(folders_.back().Get(), kFileName, 0);
    for (std::size_t level = names_.size(); level > 0; --level)
      ::unlinkat(folders_[level - 1].Get(), names_[level - 1].c_str(), AT_REMOVEDIR);
  }

  bool Complete() const { return complete_; }
  fs::path File() const { return bottom_ / kFileName; }

 private:
  std::vector<FileDescriptor> folders_;
  std::vector<std::string> names_;
  fs::path bottom_;
  bool complete_ = false;
};

struct Walked {
  std::vector<FileToRead> files;
  std::vector<std::string> errors;
};

Walked Walk(const fs::path& folder) {
  Walked walked;
  WalkOgfFiles(
      folder, [&](FileToRead file) { walked.files.push_back(std::move(file)); },
      [&](const fs::path& unlisted, const EFOpenError& error) {
        walked.errors.push_back(PathText(unlisted) + ": " + error.Reason());
      });
  return walked;
}

class PosixWalkTest : public TempDirTest {};

TEST_F(PosixWalkTest, WalksPastThePathLimit) {
  WriteBytes(Dir() / "top.ogf", kTwoNames);
  const DeepTree deep(Dir());
  ASSERT_TRUE(deep.Complete());
  ASSERT_GT(deep.File().native().size(), std::size_t{PATH_MAX});

  const Walked walked = Walk(Dir());
  EXPECT_EQ(walked.errors, std::vector<std::string>{});
  ASSERT_EQ(walked.files.size(), 2u);
  EXPECT_EQ(walked.files[0].path, deep.File());
  EXPECT_EQ(walked.files[1].path, Dir() / "top.ogf");
  // And what the walk found there is read too.
  using Names = std::vector<std::string>;
  std::vector<Names> read;
  CollectTrailingNamesOfFiles(walked.files, [&](std::size_t, FileNames& result) {
    read.push_back(result.error ? Names{result.error->Message()} : Strings(result.names));
  });
  EXPECT_EQ(read, std::vector<Names>(2, Names{"def", "abc"}));
}

// A file that the listing calls regular needs no look before it is opened; a link to one does.
TEST_F(PosixWalkTest, OnlyWhatTheListingCallsRegularIsMarkedSo) {
  WriteBytes(Dir() / "a.ogf", kTwoNames);
  fs::create_symlink("a.ogf", Dir() / "b.ogf");
  ASSERT_EQ(::mkfifo((Dir() / "c.ogf").c_str(), 0600), 0);  // a walk takes no FIFO

  const Walked walked = Walk(Dir());
  ASSERT_EQ(walked.files.size(), 2u);
  EXPECT_EQ(walked.files[0].path, Dir() / "a.ogf");
  EXPECT_TRUE(walked.files[0].listedRegular);
  EXPECT_EQ(walked.files[1].path, Dir() / "b.ogf");
  EXPECT_FALSE(walked.files[1].listedRegular);
}

}  // namespace
