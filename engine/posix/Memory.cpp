#include "engine/posix/Memory.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Memory.h"
#include "engine/Testing.h"
#include "engine/posix/Testing.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::uint64_t;

std::optional<Bytes> Least(std::optional<Bytes> a, std::optional<Bytes> b) {
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

// The number that a file starts with; nothing for a missing file or "max".
std::optional<Bytes> ReadNumber(const fs::path& file) {
  std::ifstream in(file);
  Bytes value = 0;
  if (in >> value) return value;
  return std::nullopt;
}

// The number on the line of a file such as memory.stat or meminfo that starts with the key.
std::optional<Bytes> ReadField(const fs::path& file, std::string_view key) {
  std::ifstream in(file);
  std::string name;
  Bytes value = 0;
  while (in >> name >> value) {
    if (name == key) return value;
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  return std::nullopt;
}

// The files of one cgroup version that give its limit, its use, and the part of its use that is
// page cache that the kernel drops before it runs out.
struct CgroupFiles {
  const char* limit;
  const char* usage;
  const char* dropped;
};
constexpr CgroupFiles kVersion2{"memory.max", "memory.current", "inactive_file"};
constexpr CgroupFiles kVersion1{"memory.limit_in_bytes", "memory.usage_in_bytes",
                                "total_inactive_file"};

std::optional<Bytes> Headroom(const fs::path& dir, const CgroupFiles& files) {
  const std::optional<Bytes> limit = ReadNumber(dir / files.limit);
  if (!limit) return std::nullopt;
  const Bytes usage = ReadNumber(dir / files.usage).value_or(0);
  const Bytes used =
      usage - std::min(usage, ReadField(dir / "memory.stat", files.dropped).value_or(0));
  return *limit - std::min(*limit, used);
}

// The least headroom of the cgroup and of its ancestors. In a container the outer part of the
// path is not mounted, and the walk finds the container's own cgroup at the root.
std::optional<Bytes> LeastHeadroom(const fs::path& root, fs::path cgroup,
                                   const CgroupFiles& files) {
  std::optional<Bytes> least = Headroom(root / cgroup.relative_path(), files);
  while (cgroup.has_relative_path()) {
    cgroup = cgroup.parent_path();
    least = Least(least, Headroom(root / cgroup.relative_path(), files));
  }
  return least;
}

// Whether a comma-separated list of controllers holds the memory controller.
bool HasMemoryController(std::string_view controllers) {
  while (!controllers.empty()) {
    const std::size_t comma = std::min(controllers.find(','), controllers.size());
    if (controllers.substr(0, comma) == "memory") return true;
    controllers.remove_prefix(std::min(comma + 1, controllers.size()));
  }
  return false;
}

// The cgroups of the process, one "hierarchy:controllers:path" line each; the v2 line has no
// controllers.
std::optional<Bytes> CgroupHeadroom(const MemorySources& sources) {
  std::error_code ignored;
  const fs::path unified = fs::exists(sources.cgroupRoot / "cgroup.controllers", ignored)
                               ? sources.cgroupRoot
                               : sources.cgroupRoot / "unified";
  std::optional<Bytes> least;
  std::ifstream in(sources.processCgroups);
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find(':');
    const auto second = line.find(':', first + 1);
    if (first == line.npos || second == line.npos) continue;
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const fs::path cgroup = line.substr(second + 1);
    if (controllers.empty()) {
      least = Least(least, LeastHeadroom(unified, cgroup, kVersion2));
    } else if (HasMemoryController(controllers)) {
      least = Least(least, LeastHeadroom(sources.cgroupRoot / controllers, cgroup, kVersion1));
    }
  }
  return least;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemory(const MemorySources& sources) {
  std::optional<Bytes> least = CgroupHeadroom(sources);
  if (const auto kib = ReadField(sources.memoryInfo, "MemAvailable:"))
    least = Least(least, *kib * 1024);
  return least;
}

namespace {

MemorySources& CurrentSources() {
  static MemorySources sources;
  return sources;
}

}  // namespace

void SetMemorySources(MemorySources sources) {
  CurrentSources() = std::move(sources);
  ForgetMemoryQuery();
}

std::optional<std::uint64_t> AvailableMemory() {
  return AvailableMemory(CurrentSources());
}
