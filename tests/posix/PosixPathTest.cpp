#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <optional>

#include "classes/SysUtils.h"
#include "names/ListFile.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"
#include "tests/posix/ChildProcess.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

TEST(ListFilePath, JoinsTheProgramDirectoryAsText) {
  const struct {
    const char* exe;
    const char* list;
  } cases[] = {
      {"/opt/quenlarch/Quenlarch", "/opt/quenlarch/Quenlarch.txt"},
      {"/Quenlarch", "//Quenlarch.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListFilePath(c.exe), c.list) << c.exe;
}

TEST(ExeName, IsTheRunningProgram) {
  EXPECT_TRUE(ExeName().is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(ExeName(), "/proc/self/exe"));
}

std::string ReadLine(int fd) {
  std::string line;
  for (char c; ::read(fd, &c, 1) == 1 && c != '\n';) line += c;
  return line;
}

// Starts the probe program, named argv0, from its own folder, and where asked with no /proc.
// Returns the two paths that it prints, the second after between() ran; nothing when /proc could
// not be taken away.
std::optional<std::vector<std::string>> RunProbe(const fs::path& probe, const char* argv0,
                                                 bool withoutProc,
                                                 const std::function<void()>& between) {
  int input[2] = {-1, -1}, output[2] = {-1, -1};
  const bool piped = ::pipe(input) == 0 && ::pipe(output) == 0;
  FileDescriptor probeIn(input[0]), toProbe(input[1]), fromProbe(output[0]), probeOut(output[1]);
  if (!piped) return std::vector<std::string>{"no pipe"};
  ChildProcess child([&] {
    ::dup2(probeIn.Get(), STDIN_FILENO);
    ::dup2(probeOut.Get(), STDOUT_FILENO);
    for (int fd : {input[0], input[1], output[0], output[1]}) ::close(fd);
    if (withoutProc && (::unshare(CLONE_NEWNS) != 0 ||
                        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                        ::mount("none", "/proc", "tmpfs", 0, nullptr) != 0))
      throw Unavailable{"no /proc of its own"};
    if (::chdir(probe.parent_path().c_str()) == 0) ::execl(probe.c_str(), argv0, nullptr);
    ::_exit(127);
  });
  probeIn.Reset();
  probeOut.Reset();
  std::vector<std::string> lines{ReadLine(fromProbe.Get())};
  between();
  if (!lines[0].empty()) {  // else the probe has ended, and the write would end this process
    EXPECT_EQ(::write(toProbe.Get(), "\n", 1), 1);
  }
  lines.push_back(ReadLine(fromProbe.Get()));
  const int status = child.Wait();
  if (WIFEXITED(status) && WEXITSTATUS(status) == ChildProcess::kUnavailableExit)
    return std::nullopt;
  return lines;
}

class ExeNameTest : public TempDirTest {
 protected:
  fs::path CopyOfProbe() const {
    const fs::path copy = fs::canonical(Dir()) / "probe";
    fs::copy_file(EXE_NAME_PROBE, copy);
    return copy;
  }
};

// The path is found once: a program file deleted while the program runs does not change it.
TEST_F(ExeNameTest, IsKeptWhenTheProgramFileIsDeleted) {
  const fs::path probe = CopyOfProbe();
  const auto lines = RunProbe(probe, probe.c_str(), false, [&] { fs::remove(probe); });
  EXPECT_EQ(lines, (std::vector<std::string>{probe, probe}));
}

TEST_F(ExeNameTest, WithoutProcIsTheNameTheProgramWasStartedByMadeAbsolute) {
  if (kAddressSanitizer) GTEST_SKIP() << "the address sanitizer needs /proc to start a program";
  const fs::path probe = CopyOfProbe();
  const auto lines = RunProbe(probe, "./probe", true, [] {});
  if (!lines) GTEST_SKIP() << "cannot take /proc away in a mount namespace of its own";
  EXPECT_EQ(*lines, (std::vector<std::string>{probe, probe}));
}

}  // namespace
