#include <grp.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>

#include <functional>
#include <vector>

#include "tests/posix/PosixWriteTest.h"

namespace {

namespace fs = std::filesystem;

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

// The save, run in a child, is refused with the create error and the reason; the old list and its
// folder stay as they were.
void ExpectRefused(const std::function<void()>& save, int reason, const fs::path& target) {
  const std::vector<fs::path> entries = Entries(target.parent_path());
  const std::string error = ErrorInChild(save);
  if (error.starts_with(kUnavailable)) GTEST_SKIP() << error;
  EXPECT_EQ(FileErrorReason(error, "create", target), ReasonOf(reason));
  EXPECT_EQ(ReadBytes(target), "old\r\n");
  EXPECT_EQ(Entries(target.parent_path()), entries);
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
