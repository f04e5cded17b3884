// Seccomp filters that make the kernel refuse chosen system calls of the test's own process, as
// some file systems and containers do. Use them in a child process: a filter cannot be lifted.
#pragma once

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <cerrno>
#include <cstring>
#include <span>
#include <string>

#include "tests/posix/PosixTests.h"

// Installs the filter for the rest of the process's life; raises Unavailable where the kernel
// takes none.
inline void FilterSystemCalls(std::span<sock_filter> filter) {
  const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    throw Unavailable{std::string("cannot filter system calls: ") + ::strerror(errno)};
}
