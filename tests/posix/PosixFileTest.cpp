/*
 * Checks how saving a list, collecting names and exact reads fail when the system refuses them.
 * Tests that need a resource limit run their body in a forked child, so the limit never touches
 * the test runner. The child can't report through the test framework, so it turns what it caught
 * into an exit code, which the parent then compares. The parent also inspects the files the child
 * left behind.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"
#include "classlib/posix/FileDescriptor.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUENLARCH_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a compiler without __has_feature could not parse the call in a combined
// condition.
#define QUENLARCH_ASAN 1
#endif
#endif

namespace {

#ifdef QUENLARCH_ASAN
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace fs = std::filesystem;

// Runs body in a child process and returns its exit code; limits set there stay there.
int InChild(const std::function<int()>& body) {
  const pid_t child = ::fork();
  // Leaves without exit handlers or a flush of inherited buffers, and keeps the child from running
  // on into the remaining tests.
  if (child == 0) ::_exit(body());
  int status = 0;
  ::waitpid(child, &status, 0);
  // A death by signal gives 128 plus its number, so SIGKILL (9) gives 137, apart from the three
  // codes below.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr int kExpectedError = 0;
constexpr int kOtherError = 1;
// The body ran to its end although an error was due.
constexpr int kNoError = 2;

class PosixFileTest : public TempDirTest {};

TEST_F(PosixFileTest, ADiskFullLeavesTheOldListFileAndNoTemporary) {
  const fs::path target = Dir() / "Quenlarch.txt";
  WriteBytes(target, "old\r\n");
  const int result = InChild([&] {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // By default this signal would kill the child before the write could return an error.
    std::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG
    TStringList names;
    // 8192 bytes of name cannot fit under the 4096-byte file limit.
    names.Add(std::string(8192, 'n'));
    try {
      names.SaveToFile(target);
    } catch (const EWriteError& error) {
      return error.Message() == "Stream write error" ? kExpectedError : kOtherError;
    } catch (...) {
      return kOtherError;
    }
    return kNoError;
  });
  EXPECT_EQ(result, kExpectedError);
  EXPECT_EQ(ReadBytes(target), "old\r\n");
  // The one entry left is the old list itself.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir()), fs::directory_iterator()), 1);
}

TEST_F(PosixFileTest, AFolderThatRefusesNewFilesIsACreateError) {
  // Not even root may create files in /proc, so this holds however the tests run.
  TStringList names;
  try {
    names.SaveToFile("/proc/Quenlarch.txt");
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    // Compares only the start, as the system's reason may differ between users.
    EXPECT_EQ(error.Message().rfind("Cannot create file \"/proc/Quenlarch.txt\". ", 0), 0u)
        << error.Message();
  }
}

TEST(ReadExactly, ReportsAFileThatEndsEarly) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  FileDescriptor reader(ends[0]);
  FileDescriptor writer(ends[1]);
  ASSERT_EQ(::write(writer.Get(), "abc", 3), 3);
  // While a write end is open, reading the drained pipe would block instead of meeting its end.
  writer.Reset();
  char buffer[8];
  EXPECT_EQ(ReadExactly(reader.Get(), buffer, sizeof buffer), -1);
}

TEST(ReadExactly, ReportsAFailedRead) {
  char buffer[8];
  FileDescriptor writeOnly(::open("/dev/null", O_WRONLY));
  EXPECT_EQ(ReadExactly(writeOnly.Get(), buffer, sizeof buffer), EBADF);
}

TEST_F(PosixFileTest, AFileTooLargeForMemoryIsAClearError) {
  if (kAddressSanitizer) {
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
  }
  const fs::path input = Dir() / "huge.ogf";
  WriteBytes(input, "");
  // 4 GiB, against the 1 GiB of address space allowed below.
  fs::resize_file(input, std::uintmax_t{1} << 32);  // sparse: takes no disk space
  const int result = InChild([&] {
    const rlimit limit{std::size_t{1} << 30, std::size_t{1} << 30};
    ::setrlimit(RLIMIT_AS, &limit);
    TStringList names;
    try {
      CollectTrailingNames(input, names);
    } catch (const EFOpenError& error) {
      const std::string expected = "Cannot open file \"" + input.string() + "\". " +
                                   TrimSystemText(SysErrorMessage(OutOfMemoryErrorCode()));
      return error.Message() == expected ? kExpectedError : kOtherError;
    } catch (...) {
      return kOtherError;
    }
    return kNoError;
  });
  EXPECT_EQ(result, kExpectedError);
}

}  // namespace
