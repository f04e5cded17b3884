/*
 * Turns two kernel settings into a window in whole seconds and keeps it in an atomic, so that
 * later calls read no files until the settings folder is changed.
 */
#include "engine/posix/WriteBack.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <optional>
#include <utility>

#include "engine/common/Steadiness.h"
#include "engine/posix/Testing.h"

namespace {

namespace fs = std::filesystem;
using Centiseconds = std::chrono::duration<std::int64_t, std::centi>;

// A missing file, text that is no number and a negative number all give nothing.
std::optional<Centiseconds> ReadSetting(const fs::path& file) {
  std::ifstream in(file);
  std::int64_t value = 0;
  if (in >> value && value >= 0) return Centiseconds(value);
  return std::nullopt;
}

fs::path& Settings() {
  static fs::path settings = kWriteBackSettings;
  return settings;
}

// The window in seconds once read, or -1 before.
std::atomic<std::int64_t> readWindow{-1};

}  // namespace

std::chrono::seconds UnsettledWindowFrom(const fs::path& settings) {
  const std::optional<Centiseconds> expire = ReadSetting(settings / "dirty_expire_centisecs");
  const std::optional<Centiseconds> interval = ReadSetting(settings / "dirty_writeback_centisecs");
  if (!expire || !interval) return kLeastUnsettledWindow;
  if (interval->count() == 0) return std::chrono::seconds::max();
  // Rounded up so that the window is not shorter than the sum: 3000 and 520 centiseconds make 35.2
  // s, which gives 36 s unless the least window is longer.
  return std::max(kLeastUnsettledWindow,
                  std::chrono::ceil<std::chrono::seconds>(*expire + *interval));
}

std::chrono::seconds UnsettledWindow() {
  std::int64_t window = readWindow.load(std::memory_order_relaxed);
  // Threads that find -1 together each read the settings and store their result; relaxed order is
  // enough, as no other data is published through the number.
  if (window < 0) {
    window = UnsettledWindowFrom(Settings()).count();
    readWindow.store(window, std::memory_order_relaxed);
  }
  return std::chrono::seconds(window);
}

void SetWriteBackSettings(fs::path settings) {
  Settings() = std::move(settings);
  readWindow.store(-1, std::memory_order_relaxed);
}
