// What the kernel says about the memory that this process may still take.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

// Where the kernel tells it; tests point these at files of their own (engine/posix/Testing.h).
struct MemorySources {
  std::filesystem::path processCgroups = "/proc/self/cgroup";
  std::filesystem::path cgroupRoot = "/sys/fs/cgroup";
  std::filesystem::path memoryInfo = "/proc/meminfo";
};

// The least of MemAvailable and of what each memory cgroup of the process, and each of their
// ancestors, allows beyond its use (cgroup v2, and v1 where mounted). Nothing when none of them
// can be read.
std::optional<std::uint64_t> AvailableMemory(const MemorySources& sources);
