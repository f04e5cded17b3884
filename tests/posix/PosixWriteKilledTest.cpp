#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

#include "tests/posix/ChildProcess.h"
#include "tests/posix/PosixWriteTest.h"

namespace {

namespace fs = std::filesystem;

// Whether the process has a file open in the folder, a file that has no name there included.
bool HasFileOpenIn(pid_t process, const fs::path& folder) {
  std::error_code ignored;
  const fs::path fds = fs::path("/proc") / std::to_string(process) / "fd";
  for (const auto& fd : fs::directory_iterator(fds, ignored)) {
    if (fs::read_symlink(fd.path(), ignored).string().starts_with(folder.string() + "/"))
      return true;
  }
  return false;
}

class PosixWriteKilledTest : public PosixWriteTest {
 protected:
  // Saves a list too large to write at once in a child that prepare() readied first, sends the
  // child the signal once the save has a file open in the folder, and returns how it ended.
  int SignalDuringASlowSave(
      int signal, const std::function<void()>& prepare = [] {}) {
    ChildProcess save([&] {
      prepare();
      List({std::string(std::size_t{64} << 20, 'n')}).SaveToFile(Target());
    });
    while (!HasFileOpenIn(save.Pid(), Dir()) && !save.HasEnded()) std::this_thread::yield();
    return save.Signal(signal);
  }
};

// The new list has no name until it is complete, so that a kill in the middle of a slow write
// leaves no temporary file behind.
TEST_F(PosixWriteKilledTest, AKillDuringTheWriteLeavesNoTemporaryFile) {
  WriteBytes(Target(), "old\r\n");
  for (const int signal : {SIGKILL, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    const int status = SignalDuringASlowSave(signal);
    EXPECT_TRUE(WIFSIGNALED(status))
        << "the save ended before the kill, with status " << WEXITSTATUS(status);
    EXPECT_EQ(ReadBytes(Target()), "old\r\n");
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
  }
}

// Where the file system has no unnamed files, a kill during the write leaves the temporary file,
// hidden and named as the save's own; the next save removes it.
TEST_F(PosixWriteKilledTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  WriteBytes(Target(), "old\r\n");
  const int status = SignalDuringASlowSave(SIGKILL, RefuseUnnamedFiles);
  if (WIFEXITED(status) && WEXITSTATUS(status) == ChildProcess::kUnavailableExit)
    GTEST_SKIP() << "cannot filter system calls";
  ASSERT_TRUE(WIFSIGNALED(status))
      << "the save ended before the kill, with status " << WEXITSTATUS(status);
  const std::vector<fs::path> entries = Entries(Dir());
  ASSERT_EQ(entries.size(), 2u);
  const std::string left = entries[0].filename().string();
  EXPECT_TRUE(left.starts_with(".Quenlarch.txt.") &&
              left.find_first_not_of("0123456789", 15) == std::string::npos)
      << left;

  SaveNew(Target());
  EXPECT_EQ(ReadBytes(Target()), "new\r\n");
  EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
}

// A save removes only the temporary files of its own list whose lock it can take. Another save's
// that is being written holds its lock, and every other file stays, whatever its name.
TEST_F(PosixWriteKilledTest, ASaveRemovesOnlyAbandonedTemporaryFilesOfItsList) {
  const fs::path abandoned = Dir() / ".Quenlarch.txt.123";
  const fs::path beingWritten = Dir() / ".Quenlarch.txt.456";
  for (const fs::path& file : {abandoned, beingWritten}) WriteBytes(file, "new\r\n");
  const FileDescriptor writer(::open(beingWritten.c_str(), O_WRONLY));
  ASSERT_EQ(::flock(writer.Get(), LOCK_EX), 0);
  std::vector<fs::path> kept{Target(), beingWritten};
  for (const char* name : {"Quenlarch.txt.789", ".Quenlarch.txt.12a", ".Quenlarch.txt.",
                           ".Quenlarch.txt.1.2", ".Other.txt.5", "..Quenlarch.txt.5"}) {
    WriteBytes(Dir() / name, "other\r\n");
    kept.push_back(Dir() / name);
  }
  const fs::path folder = Dir() / ".Quenlarch.txt.77";
  fs::create_directory(folder);
  const fs::path fifo = Dir() / ".Quenlarch.txt.88";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  kept.insert(kept.end(), {folder, fifo});
  std::sort(kept.begin(), kept.end());

  SaveNew(Target());
  EXPECT_EQ(Entries(Dir()), kept);
  EXPECT_EQ(ReadBytes(Target()), "new\r\n");
}

}  // namespace
