// The benchmarks measure files at rest. A file whose change time lies within the unsettled window
// is read twice, as its stamp cannot prove it steady, and the system gives no way to set a change
// time back: so each benchmark first measures the files it has just written, as the cost of
// recent files, and then waits until they are older than the window. Where the system holds
// written pages for longer than a benchmark should wait, it says how long, and measures them
// recent.
#pragma once

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/FileIO.h"
#include "engine/common/Steadiness.h"

inline constexpr std::chrono::seconds kLongestWait{120};

inline void WaitUntilAtRest(std::chrono::steady_clock::time_point written) {
  const std::chrono::seconds window = UnsettledWindow();
  if (window == std::chrono::seconds::max()) {
    std::printf(
        "files never come to rest here (vm.dirty_writeback_centisecs is 0): "
        "the figures below are for recent files\n");
  } else if (window > kLongestWait) {
    std::printf(
        "files come to rest only after %lld s here (vm.dirty_expire_centisecs + "
        "vm.dirty_writeback_centisecs): the figures below are for recent files\n",
        static_cast<long long>(window.count()));
  } else {
    std::this_thread::sleep_until(written + window + std::chrono::seconds(2));
  }
}
