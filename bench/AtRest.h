// The benchmarks measure files at rest. A file whose change time lies within the unsettled window
// is read twice, as its stamp cannot prove it steady, and the system gives no way to set a change
// time back: so each benchmark first measures the files it has just written, as the cost of
// recent files, and then waits until they are older than the window.
#pragma once

#include <chrono>
#include <thread>

#include "engine/FileIO.h"
#include "engine/common/Steadiness.h"

inline void WaitUntilAtRest(std::chrono::steady_clock::time_point written) {
  std::this_thread::sleep_until(written + kUnsettledWindow + std::chrono::seconds(2));
}
