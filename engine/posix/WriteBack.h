// How long Linux may hold a written page in memory before it writes it back.
#pragma once

#include <chrono>
#include <filesystem>

// Where the kernel tells it; tests point UnsettledWindow() elsewhere (engine/posix/Testing.h).
inline const std::filesystem::path kWriteBackSettings = "/proc/sys/vm";

// The unsettled window that the kernel's write-back settings in this folder (/proc/sys/vm) give:
// a page is written back once it is dirty_expire_centisecs old, by a flusher that wakes every
// dirty_writeback_centisecs, so it may wait for their sum; never less than
// kLeastUnsettledWindow. A writeback interval of 0 wakes no flusher on its own, which sets no
// bound: std::chrono::seconds::max(). A setting that cannot be read gives the least window.
std::chrono::seconds UnsettledWindowFrom(const std::filesystem::path& settings);
