#include <linux/seccomp.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cstdint>
#include <optional>

#include "tests/posix/PosixWriteTest.h"

namespace {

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
    std::filesystem::remove(Target());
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

}  // namespace
