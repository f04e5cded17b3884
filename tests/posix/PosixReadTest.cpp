#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <climits>
#include <stdexcept>

#include "engine/FileIO.h"
#include "names/TrailingNames.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/FileErrors.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"
#include "tests/posix/ChildProcess.h"
#include "tests/posix/PosixTests.h"
#include "tests/posix/SocketFolderTest.h"

namespace {

namespace fs = std::filesystem;

using PosixReadTest = SocketFolderTest;

// Only regular files are read. Anything else is refused at once: a FIFO with no writer would block
// the open for good, and a device gives no end or no bytes.
TEST_F(PosixReadTest, WhatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path fifo = Dir() / "fifo.ogf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  using Kind = FileError::Kind;
  const struct {
    fs::path input;
    std::string reason;
    Kind kind;
  } cases[] = {
      {fifo, kNotRegularFile, Kind::kNotRegularFile},
      {"/dev/zero", kNotRegularFile, Kind::kNotRegularFile},
      {"/dev/null", kNotRegularFile, Kind::kNotRegularFile},
      {BoundSocket(), kNotRegularFile, Kind::kNotRegularFile},
      {Dir(), ReasonOf(EISDIR), Kind::kFolder},
  };
  for (const auto& c : cases) {
    const std::string error = ErrorInChild(
        [&] {
          TStringList names;
          CollectTrailingNames(c.input, names);
        },
        1);
    EXPECT_EQ(FileErrorReason(error, "open", c.input), c.reason) << c.input;
    const std::string kind =
        ErrorInChild([&] { throw Exception(Described(WholeReadError(c.input), c.input)); }, 1);
    EXPECT_EQ(kind, KindName(c.kind)) << c.input;
  }
}

// A file that the process may not read is no access, however it is read. Root may read any file,
// so that the reading runs as another user there.
TEST_F(PosixReadTest, AFileThatMayNotBeReadIsNoAccess) {
  const fs::path file = Dir() / "private.ogf";
  WriteBytes(file, kTwoNames);
  fs::permissions(file, fs::perms::none);
  const std::string outcome = ErrorInChild([&] {
    constexpr id_t kNobody = 65534;
    if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      throw Unavailable{"cannot read as another user than root"};
    // Alone with plain calls, and enough together for a batch where the kernel has one.
    std::string outcomes = Described(WholeReadError(file), file);
    for (const std::size_t copies : {1, 8}) {
      for (const std::string& each : FromEndOutcomes(std::vector<fs::path>(copies, file)))
        outcomes += "; " + each;
    }
    throw Exception(outcomes);
  });
  if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
  std::string expected = KindName(FileError::Kind::kNoAccess);
  for (int i = 0; i < 9; ++i) expected += "; " + KindName(FileError::Kind::kNoAccess);
  EXPECT_EQ(outcome, expected);
}

// A FIFO is refused without being opened: an open, even one that does not block, would let a
// writer that waits for a reader go on, and the close would then break its pipe.
TEST_F(PosixReadTest, AFifosWaitingWriterIsLeftWaiting) {
  const fs::path fifo = Dir() / "fifo.ogf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ChildProcess writer([&] {
    const FileDescriptor out(::open(fifo.c_str(), O_WRONLY));
    ::usleep(100'000);  // long after the reader would have gone
    if (WriteAll(out.Get(), std::string_view("payload")) != 0) throw std::runtime_error("write");
  });
  ::usleep(50'000);  // the writer waits in its open
  const std::string error = ErrorInChild([&] {
    TStringList names;
    CollectTrailingNames(fifo, names);
  });
  EXPECT_EQ(FileErrorReason(error, "open", fifo), kNotRegularFile);
  ::usleep(300'000);
  if (writer.HasEnded()) {
    const int status = writer.Wait();
    ADD_FAILURE() << "the writer did not wait for a reader: "
                  << (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "it ended");
    return;
  }
  const FileDescriptor reader(::open(fifo.c_str(), O_RDONLY));  // lets it finish
  char got[16] = {};
  EXPECT_EQ(::read(reader.Get(), got, sizeof got), 7);
  const int status = writer.Wait();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A file of some megabytes is read whole and its names found; under the sanitizers, this checks
// the bounds of a large buffer too.
TEST_F(PosixReadTest, ALargeFileIsReadWhole) {
  const fs::path input = Dir() / "large.ogf";
  const std::string content = std::string(3 << 20, 'x') + kTwoNames;
  WriteBytes(input, content);
  const FileResult<FileContent> read = ReadWholeFile(input);
  ASSERT_TRUE(read.Ok()) << read.Error().cause;
  EXPECT_EQ(std::string(read.Get().Bytes().begin(), read.Get().Bytes().end()), content);
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"def", "abc"}));
}

// A path longer than the system's calls take is opened folder by folder, by both paths.
TEST_F(PosixReadTest, AFilePastPathMaxIsRead) {
  fs::path deep = Dir();
  std::vector<FileDescriptor> folders;
  folders.emplace_back(::open(Dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string part(200, 'd');
  while (deep.native().size() < PATH_MAX + 100) {
    ASSERT_EQ(::mkdirat(folders.back().Get(), part.c_str(), 0700), 0);
    folders.emplace_back(
        ::openat(folders.back().Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    deep /= part;
  }
  const FileDescriptor out(
      ::openat(folders.back().Get(), "deep.ogf", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  ASSERT_EQ(WriteAll(out.Get(), kTwoNames), 0);
  // Removed here, folder by folder, as the paths are too long for the test's own cleanup.
  struct Cleanup {
    std::vector<FileDescriptor>& folders;
    const std::string& part;
    ~Cleanup() {
      ::unlinkat(folders.back().Get(), "deep.ogf", 0);
      for (std::size_t i = folders.size() - 1; i > 0; --i)
        ::unlinkat(folders[i - 1].Get(), part.c_str(), AT_REMOVEDIR);
    }
  } cleanup{folders, part};
  const std::vector<fs::path> files(8, deep / "deep.ogf");  // enough for the batched path
  for (const int refusal : {0, ENOSYS}) {
    const RingRefused refused(refusal);
    EXPECT_EQ(Outcomes(files).at(7), "7: def abc") << (refusal ? "plain calls" : "batched");
  }
}

// A pipe named as a file, as `<(command)` names one, is read whole, by both paths.
TEST_F(PosixReadTest, APipeNamedAsAFileIsReadWhole) {
  const fs::path small = Dir() / "small.ogf";
  WriteBytes(small, kTwoNames);
  for (const std::size_t count : {1, 8}) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const FileDescriptor reader(ends[0]);
    // Within the pipe's buffer, so that the write does not wait for a reader.
    ASSERT_EQ(WriteAll(ends[1], std::string(30000, 'x') + kTwoNames), 0);
    ::close(ends[1]);
    std::vector<fs::path> files(count, small);
    files[0] = "/dev/fd/" + std::to_string(reader.Get());
    EXPECT_EQ(Outcomes(files).at(0), "0: def abc") << count;
  }
}

// A FIFO named as a file waits for its writer, as a blocking open would, rather than read as
// empty before the writer comes; by both paths.
TEST_F(PosixReadTest, AFifoNamedAsAFileWaitsForItsWriter) {
  const fs::path small = Dir() / "small.ogf";
  WriteBytes(small, kTwoNames);
  const fs::path fifo = Dir() / "fifo.ogf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::size_t count : {1, 8}) {
    ChildProcess writer([&] {
      ::usleep(200'000);  // long after the reader's open
      const FileDescriptor out(::open(fifo.c_str(), O_WRONLY));
      if (WriteAll(out.Get(), std::string(kTwoNames)) != 0) throw std::runtime_error("write");
    });
    std::vector<fs::path> files(count, small);
    files[0] = fifo;
    EXPECT_EQ(Outcomes(files).at(0), "0: def abc") << count;
    EXPECT_EQ(writer.Wait(), 0);
  }
}

// Pseudo-files report a size of 0, or more than they hold; their content is what reads give.
TEST(PosixRead, PseudoFilesAreReadToTheirEnd) {
  for (const char* path :
       {"/proc/self/environ", "/proc/version", "/sys/devices/system/cpu/online"}) {
    if (!fs::exists(path)) continue;
    const std::string expected = ReadBytes(path);
    EXPECT_FALSE(expected.empty()) << path;
    const FileResult<FileContent> content = ReadWholeFile(path);
    ASSERT_TRUE(content.Ok()) << path << ": " << content.Error().cause;
    EXPECT_EQ(std::string(content.Get().Bytes().begin(), content.Get().Bytes().end()), expected)
        << path;
  }
}

}  // namespace
