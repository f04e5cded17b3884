// What the tests of the list's save share: the fixture, and system-call filters that make the
// save meet file systems other than the one the tests run on.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include "names/ListFile.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"
#include "tests/posix/PosixTests.h"
#include "tests/posix/SystemCallFilter.h"

inline constexpr uid_t kNobody = 65534;

inline struct stat StatusOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status;
}

// Adds a filter of system calls to the process, for good.
// Makes every later open of an unnamed file fail, as on a file system that has none.
inline void RefuseUnnamedFiles() {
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

// Not in an unnamed namespace: the test files that share it must share one fixture class.
class PosixWriteTest : public TempDirTest {
 protected:
  std::filesystem::path Target() const { return Dir() / kListFileName; }
  static void SaveNew(const std::filesystem::path& target) { List({"new"}).SaveToFile(target); }
};
