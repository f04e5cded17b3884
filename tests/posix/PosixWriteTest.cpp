#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <thread>

#include "classlib/posix/FileDescriptor.h"
#include "classlib/posix/ProcessStart.h"
#include "names/ListFile.h"
#include "tests/TestFiles.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

struct stat StatusOf(const fs::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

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

bool HasEnded(pid_t process) {
  siginfo_t info{};
  ::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOHANG | WNOWAIT);
  return info.si_pid != 0;
}

// Sets a flag such as immutable on a file, and clears it again so that the file can be removed.
class FileFlag {
 public:
  FileFlag(const fs::path& file, int flag) : fd_(::open(file.c_str(), O_RDONLY)), flag_(flag) {
    int flags = 0;
    set_ = ::ioctl(fd_.Get(), FS_IOC_GETFLAGS, &flags) == 0 &&
           (flags |= flag_, ::ioctl(fd_.Get(), FS_IOC_SETFLAGS, &flags) == 0);
  }
  ~FileFlag() {
    int flags = 0;
    if (set_ && ::ioctl(fd_.Get(), FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~flag_;
      ::ioctl(fd_.Get(), FS_IOC_SETFLAGS, &flags);
    }
  }
  FileFlag(const FileFlag&) = delete;
  FileFlag& operator=(const FileFlag&) = delete;
  bool Set() const { return set_; }

 private:
  FileDescriptor fd_;
  int flag_;
  bool set_ = false;
};

class PosixWriteTest : public TempDirTest {
 protected:
  fs::path Target() const { return Dir() / kListFileName; }

  // The save, run in a child, is refused with the create error and the reason; the old list and
  // its folder stay as they were.
  static void ExpectRefused(const std::function<void()>& save, int reason, const fs::path& target) {
    const std::vector<fs::path> entries = Entries(target.parent_path());
    const std::string error = ErrorInChild(save);
    if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
    EXPECT_EQ(FileErrorReason(error, "create", target), ReasonOf(reason));
    EXPECT_EQ(ReadBytes(target), "old\r\n");
    EXPECT_EQ(Entries(target.parent_path()), entries);
  }
  static void SaveNew(const fs::path& target) { List({"new"}).SaveToFile(target); }
};

// Adds a filter of system calls to the process, for good.
void FilterSystemCalls(std::span<sock_filter> filter) {
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    throw Unavailable{std::string("cannot filter system calls: ") + ::strerror(errno)};
}

// Makes every later open of an unnamed file fail, as on a file system that has none.
void RefuseUnnamedFiles() {
  constexpr int kUnnamed = O_TMPFILE & ~O_DIRECTORY;
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags
      BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kUnnamed, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  FilterSystemCalls(filter);
  if (FileDescriptor(::open(".", O_TMPFILE | O_WRONLY, 0600)).Valid() || errno != EOPNOTSUPP)
    throw std::runtime_error("the filter lets unnamed files through");
}

// Every later call of chmod on a descriptor gets the answer: an error, or the end of the process.
void AnswerModeChanges(std::uint32_t answer) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_fchmod, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, answer),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  FilterSystemCalls(filter);
}

// A save leaves no temporary file behind, whether it succeeds or fails, and whether the new list
// goes into an unnamed file or, where the file system has none, a named one. The programs prepare
// the process as they start, so that a file-size limit fails the write instead of ending them.
TEST_F(PosixWriteTest, ASaveLeavesNoTemporaryFileBehind) {
  const struct {
    bool unnamedFiles;
    rlim_t sizeLimit;
    std::string_view error;
    const char* content;
  } cases[] = {
      {true, RLIM_INFINITY, kNoError, "new\r\n"},
      {true, 4, "Stream write error", "old\r\n"},
      {false, RLIM_INFINITY, kNoError, "new\r\n"},
      {false, 4, "Stream write error", "old\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unnamedFiles ? "unnamed files" : "no unnamed files");
    WriteBytes(Target(), "old\r\n");
    ::chmod(Target().c_str(), 0600);
    const std::string error = ErrorInChild([&] {
      PrepareProcess();
      if (!c.unnamedFiles) RefuseUnnamedFiles();
      const rlimit limit{c.sizeLimit, c.sizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      SaveNew(Target());
    });
    if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(ReadBytes(Target()), c.content);
    EXPECT_EQ(StatusOf(Target()).st_mode & 0777, 0600u);
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
  }
}

// The new list has no name until it is complete, so that a kill in the middle of a slow write
// leaves no temporary file behind.
TEST_F(PosixWriteTest, AKillDuringTheWriteLeavesNoTemporaryFile) {
  WriteBytes(Target(), "old\r\n");
  const TStringList names = List({std::string(std::size_t{64} << 20, 'n')});
  for (const int signal : {SIGKILL, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    const pid_t child = ::fork();
    if (child == 0) {
      names.SaveToFile(Target());
      ::_exit(0);
    }
    while (!HasFileOpenIn(child, Dir()) && !HasEnded(child)) std::this_thread::yield();
    ::kill(child, signal);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the write ended before the kill";
    EXPECT_EQ(ReadBytes(Target()), "old\r\n");
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{Target()});
  }
}

// Where the file system has no unnamed files, a kill during the write leaves the temporary file,
// hidden and named as the save's own; the next save removes it.
TEST_F(PosixWriteTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
  WriteBytes(Target(), "old\r\n");
  const TStringList names = List({std::string(std::size_t{64} << 20, 'n')});
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      RefuseUnnamedFiles();
    } catch (...) {
      ::_exit(2);
    }
    names.SaveToFile(Target());
    ::_exit(0);
  }
  while (!HasFileOpenIn(child, Dir()) && !HasEnded(child)) std::this_thread::yield();
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot filter system calls";
  ASSERT_TRUE(WIFSIGNALED(status)) << "the write ended before the kill";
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
TEST_F(PosixWriteTest, ASaveRemovesOnlyAbandonedTemporaryFilesOfItsList) {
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

// A replaced list keeps its permissions; a new one gets read and write for all, less the umask.
TEST_F(PosixWriteTest, TheListKeepsItsPermissions) {
  const struct {
    std::optional<mode_t> old;
    mode_t umask;
    mode_t mode;
  } cases[] = {
      {0600, 022, 0600}, {0640, 022, 0640}, {0606, 077, 0606},
      {{}, 022, 0644},   {{}, 077, 0600},   {{}, 0, 0666},
  };
  for (const auto& c : cases) {
    fs::remove(Target());
    if (c.old) {
      WriteBytes(Target(), "old\r\n");
      ::chmod(Target().c_str(), *c.old);
    }
    EXPECT_EQ(ErrorInChild([&] {
                ::umask(c.umask);
                SaveNew(Target());
              }),
              kNoError);
    EXPECT_EQ(StatusOf(Target()).st_mode & 07777, c.mode)
        << "old " << c.old.value_or(0) << ", umask " << c.umask;
  }
}

// Some file systems refuse to change a file's mode. The mode is then best-effort: the list is still
// saved, and where the new file has the right mode already, no change is asked for.
TEST_F(PosixWriteTest, AModeChangeThatTheFileSystemRefusesDoesNotStopTheSave) {
  const struct {
    mode_t old;
    std::uint32_t modeChange;
    mode_t mode;
  } cases[] = {
      {0600, SECCOMP_RET_ERRNO | EPERM, 0644},  // the new file keeps the mode it was made with
      {0644, SECCOMP_RET_KILL_PROCESS, 0644},   // asked for no change, so not ended
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.old);
    WriteBytes(Target(), "old\r\n");
    ::chmod(Target().c_str(), c.old);
    const std::string error = ErrorInChild([&] {
      ::umask(022);
      AnswerModeChanges(c.modeChange);
      SaveNew(Target());
    });
    if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
    EXPECT_EQ(error, kNoError);
    EXPECT_EQ(ReadBytes(Target()), "new\r\n");
    EXPECT_EQ(StatusOf(Target()).st_mode & 07777, c.mode);
  }
}

TEST_F(PosixWriteTest, RootKeepsTheListsOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  WriteBytes(Target(), "old\r\n");
  ASSERT_EQ(::chown(Target().c_str(), kNobody, kNobody), 0);
  SaveNew(Target());
  EXPECT_EQ(StatusOf(Target()).st_uid, kNobody);
  EXPECT_EQ(StatusOf(Target()).st_gid, kNobody);
}

// Run as a user who does not own the list, the save is refused as opening the list for writing
// would be refused, and as the folder refuses the rename.
TEST_F(PosixWriteTest, AListThatThisUserMayNotReplaceIsACreateError) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a list of another user";
  const struct {
    const char* what;
    mode_t folder;
    mode_t list;
    int reason;
  } cases[] = {
      {"another user's list in an open folder", 0777, 0644, EACCES},
      {"another user's list in a sticky folder", 01777, 0644, EACCES},
      {"another user's writable list in a sticky folder", 01777, 0666, EPERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path folder = Dir() / c.what;
    fs::create_directory(folder);
    ::chmod(folder.c_str(), c.folder);
    const fs::path target = folder / kListFileName;
    WriteBytes(target, "old\r\n");
    ::chmod(target.c_str(), c.list);
    const auto saveAsNobody = [&] {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
          ::setresuid(kNobody, kNobody, kNobody) != 0)
        throw Unavailable{"cannot become another user"};
      SaveNew(target);
    };
    ExpectRefused(saveAsNobody, c.reason, target);
  }
}

TEST_F(PosixWriteTest, AListMarkedImmutableOrAppendOnlyIsACreateError) {
  for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL}) {
    SCOPED_TRACE(flag == FS_IMMUTABLE_FL ? "immutable" : "append-only");
    WriteBytes(Target(), "old\r\n");
    const FileFlag mark(Target(), flag);
    if (!mark.Set()) GTEST_SKIP() << "cannot mark files here: " << ::strerror(errno);
    ExpectRefused([&] { SaveNew(Target()); }, EPERM, Target());
  }
}

TEST_F(PosixWriteTest, AListThatIsAMountPointIsACreateError) {
  const fs::path other = Dir() / "other.txt";
  WriteBytes(other, "old\r\n");
  WriteBytes(Target(), "old\r\n");
  // The mount lives in a namespace of the child's own, and ends with it.
  const auto saveOverAMount = [&] {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount(other.c_str(), Target().c_str(), nullptr, MS_BIND, nullptr) != 0)
      throw Unavailable{std::string("cannot bind-mount a file: ") + ::strerror(errno)};
    SaveNew(Target());
  };
  ExpectRefused(saveOverAMount, EBUSY, Target());
}

// What is replaced is the list's own entry: a symbolic link there gives way to the new list, and
// what it pointed to stays as it was, even where the link's target could not be replaced.
TEST_F(PosixWriteTest, ASymbolicLinkInTheListsPlaceIsReplacedNotFollowed) {
  const fs::path readOnly = Dir() / "read-only.txt";
  WriteBytes(readOnly, "kept\r\n");
  ::chmod(readOnly.c_str(), 0444);
  const fs::path folder = Dir() / "folder";
  fs::create_directory(folder);
  for (const fs::path& to : {readOnly, folder, Dir() / "missing.txt"}) {
    fs::remove(Target());
    fs::create_symlink(to, Target());
    SaveNew(Target());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Target()))) << to;
    EXPECT_EQ(ReadBytes(Target()), "new\r\n") << to;
  }
  EXPECT_EQ(ReadBytes(readOnly), "kept\r\n");
  EXPECT_TRUE(fs::is_empty(folder));
  EXPECT_EQ(Entries(Dir()), (std::vector<fs::path>{Target(), folder, readOnly}));
}

TEST_F(PosixWriteTest, AFolderThatRefusesNewFilesIsACreateError) {
  // Not even root may create files in /proc, so this holds however the tests run.
  try {
    SaveNew("/proc/Quenlarch.txt");
    FAIL() << "no error";
  } catch (const EFCreateError& error) {
    FileErrorReason(error.Message(), "create", "/proc/Quenlarch.txt");
  }
}

}  // namespace
