// The walk of -r where only descriptors reach: a tree deeper than the system's path limit, and
// what the listing alone tells of each file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/limits.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/FolderWalk.h"
#include "cli/NamesPrinter.h"
#include "cli/Texts.h"
#include "engine/System.h"
#include "engine/posix/Testing.h"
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

// What a walk found, as paths, which hold no folder open, and what it could not list; thenEach
// runs after each file is found.
struct WalkedPaths {
  std::vector<std::string> files;
  std::vector<std::string> errors;
};

WalkedPaths WalkPaths(
    const fs::path& folder, std::size_t openAtOnce = kWalkOpenFolders,
    const std::function<void(const std::string&)>& thenEach = [](const std::string&) {}) {
  WalkedPaths walked;
  WalkOgfFiles(
      folder,
      [&](const FileToRead& file) {
        walked.files.push_back(file.path);
        thenEach(file.path);
      },
      [&](const fs::path& unlisted, const FileError& error) {
        walked.errors.push_back(PathText(unlisted) + ": " + error.cause);
      },
      openAtOnce);
  return walked;
}

// A chain of depth folders "d" under top, with "a.ogf" before the next one and "z.ogf" after it,
// so that the walk comes back to each; the paths in the walk's order.
std::vector<std::string> ChainOfFolders(const fs::path& top, int depth) {
  std::vector<std::string> before, after;
  fs::path level = top;
  for (int i = 0; i < depth; ++i) {
    fs::create_directories(level / "d");
    WriteBytes(level / "a.ogf", kTwoNames);
    WriteBytes(level / "z.ogf", kTwoNames);
    before.push_back((level / "a.ogf").native());
    after.insert(after.begin(), (level / "z.ogf").native());
    level /= "d";
  }
  before.insert(before.end(), after.begin(), after.end());
  return before;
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

// Where opening a folder finds no descriptor to spare, the walk lets go of more of those above it
// and goes on, rather than failing the folder.
TEST_F(PosixWalkTest, AWalkLetsGoOfMoreFoldersWhereDescriptorsRunOut) {
  // The sanitizers' check of an object's type needs a free descriptor of its own: with none, it
  // takes every object for a broken one.
  if (kAddressSanitizer) GTEST_SKIP() << "the sanitizers need a descriptor of their own";
  const std::vector<std::string> expected = ChainOfFolders(Dir(), 40);
  const std::string outcome = ErrorInChild([&] {
    const OpenFileRoom room = OpenFilesLeft();
    const auto limit = static_cast<rlim_t>(room.limit - room.left + 4);
    const rlimit low{limit, limit};
    if (::setrlimit(RLIMIT_NOFILE, &low) != 0) throw Unavailable{"no lower open-file limit"};
    const WalkedPaths walked = WalkPaths(Dir());
    if (walked.files != expected || !walked.errors.empty())
      throw Exception(std::to_string(walked.files.size()) +
                      " files, errors: " + (walked.errors.empty() ? "" : walked.errors.front()));
  });
  if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
  EXPECT_EQ(outcome, kNoError);
}

// A folder that the walk let go of, and that another folder has taken the place of when the walk
// comes back to it, is reported, and what the other holds is not walked: deep in a tree, and the
// top one, which is opened again from its path.
TEST_F(PosixWalkTest, AFolderPutInPlaceOfOneLetGoOfIsNotWalked) {
  const int depth = 2 * static_cast<int>(kWalkOpenFolders);
  struct Case {
    std::string replaced;  // under the scratch folder
    std::size_t openAtOnce;
  };
  for (const Case& c : {Case{"tree/d", kWalkOpenFolders}, Case{"tree", 1}}) {
    const fs::path top = Dir() / "tree";
    const std::vector<std::string> chain = ChainOfFolders(top, depth);
    fs::create_directory(Dir() / "other");
    WriteBytes(Dir() / "other" / "outside.ogf", kTwoNames);
    const std::string deepest = chain[depth - 1];
    const WalkedPaths walked = WalkPaths(top, c.openAtOnce, [&](const std::string& path) {
      if (path != deepest) return;
      fs::rename(Dir() / c.replaced, Dir() / "moved");
      fs::rename(Dir() / "other", Dir() / c.replaced);
    });
    EXPECT_EQ(walked.errors,
              std::vector<std::string>{(Dir() / c.replaced).native() + ": " + kFolderReplaced})
        << c.replaced;
    ASSERT_GE(walked.files.size(), std::size_t(depth)) << c.replaced;
    EXPECT_EQ(std::vector<std::string>(walked.files.begin(), walked.files.begin() + depth),
              std::vector<std::string>(chain.begin(), chain.begin() + depth));
    for (const std::string& file : walked.files)
      EXPECT_FALSE(file.ends_with("outside.ogf")) << c.replaced;
    // The walk goes on after the replaced folder, in the one above it.
    if (c.replaced != "tree") {
      EXPECT_EQ(walked.files.back(), chain.back());
    }
    fs::remove_all(Dir() / c.replaced);
    fs::remove_all(Dir() / "moved");
  }
}

// A listing that a signal cuts short, once or many times, is made again, not a failure of the
// folder.
TEST_F(PosixWalkTest, AListingCutShortByASignalIsMadeAgain) {
  const std::vector<std::string> expected = ChainOfFolders(Dir(), 3);
  for (const unsigned interruptions : {1u, 5u}) {
    SetListingInterruptions(interruptions);
    const WalkedPaths walked = WalkPaths(Dir());
    SetListingInterruptions(0);
    EXPECT_EQ(walked.errors, std::vector<std::string>{}) << interruptions;
    EXPECT_EQ(walked.files, expected) << interruptions;
  }
}

}  // namespace
