// The walk of -r where only descriptors reach: a tree deeper than the system's path limit, and
// what the listing alone tells of each file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/FolderWalk.h"
#include "cli/NamesPrinter.h"
#include "names/TrailingNames.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"
#include "tests/posix/PosixTests.h"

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
      [&](const fs::path& unlisted, const FileError& error) {
        walked.errors.push_back(PathText(unlisted) + ": " + error.cause);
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
  CollectTrailingNamesOfFiles(walked.files, kReadBudget, [&](std::size_t, FileNames& result) {
    read.push_back(result.error ? Names{EFOpenError(*result.error).Message()}
                                : Strings(result.names));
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

// A folder swapped for a link to one outside the tree after it was listed: the files found in it
// are read from the folder that was listed, on the plain path and the batched one, never from
// where the link leads.
TEST_F(PosixWalkTest, AFolderSwappedForALinkIsNeverFollowed) {
  for (const bool batched : {false, true}) {
    if (batched && !RingAvailable()) continue;
    const fs::path top = Dir() / (batched ? "batched" : "plain");
    fs::create_directories(top / "tree" / "sub");
    fs::create_directories(top / "outside");
    for (int i = 0; i < 10; ++i) {
      const std::string name = "f" + std::to_string(i) + ".ogf";
      WriteBytes(top / "tree" / "sub" / name, Bytes({0}) + "inside" + Bytes({0}));
      WriteBytes(top / "outside" / name, Bytes({0}) + "outside" + Bytes({0}));
    }
    const Walked walked = Walk(top / "tree");
    ASSERT_EQ(walked.files.size(), 10u);
    fs::rename(top / "tree" / "sub", top / "moved");
    fs::create_directory_symlink("../outside", top / "tree" / "sub");

    std::vector<std::string> read;
    const auto collect = [&] {
      CollectTrailingNamesOfFiles(walked.files, kReadBudget, [&](std::size_t, FileNames& result) {
        read.push_back(result.error ? EFOpenError(*result.error).Message()
                                    : Strings(result.names).at(0));
      });
    };
    if (batched) {
      collect();
    } else {
      const RingRefused refused(ENOSYS);
      collect();
    }
    EXPECT_EQ(read, std::vector<std::string>(10, "inside")) << (batched ? "batched" : "plain");
  }
}

// A tree far deeper than the open-file limit allows folders open at once is walked whole, with
// a file on each level after its subfolder, so that each level is needed again on the way up.
TEST_F(PosixWalkTest, ATreeDeeperThanTheOpenFileLimitIsWalked) {
  constexpr int kDepth = 100;
  fs::path level = Dir();
  std::string expected;
  for (int depth = 0; depth < kDepth; ++depth) {
    level /= "d";
    fs::create_directory(level);
    WriteBytes(level / "z.ogf", kTwoNames);
  }
  for (int depth = kDepth; depth > 0; --depth) {
    fs::path file = Dir();
    for (int i = 0; i < depth; ++i) file /= "d";
    file /= "z.ogf";
    expected += file.native() + "\tdef\n" + file.native() + "\tabc\n";
  }
  struct Collected : TOutputStream {
    std::string text;
    void Write(std::string_view bytes) override { text += bytes; }
    void Flush() override {}
  };
  const std::string outcome = ErrorInChild([&] {
    const int lowestFree = FileDescriptor(::fcntl(0, F_DUPFD, 0)).Get();
    const auto limit = static_cast<rlim_t>(lowestFree + 32);
    const rlimit low{limit, limit};
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) throw Unavailable{"no lower open-file limit"};
    Collected out;
    Collected err;
    const std::vector<CommandLineArgument> arguments = {{"-r", "-r"}, {Dir().native(), Dir()}};
    const int status = ConsoleProgramEntry(arguments, out, err);
    if (status != 0 || !err.text.empty())
      throw Exception("status " + std::to_string(status) + ": " + err.text);
    if (out.text != expected) throw Exception("other output: " + out.text.substr(0, 400));
  });
  if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
  EXPECT_EQ(outcome, kNoError);
}

}  // namespace
