// quenlarch-names -r over a folder of many small files at rest, against floors in C that print
// the same bytes with the same guarantee (the walk by descriptor, each folder in the order of its
// paths' bytes, a stamp before and after each read): one with plain calls, one with io_uring
// batches. All sides run in turn; figures are medians. Warm cache: floor_cpu_ratio= (CPU over the
// cheaper floor's), same_calls_ratio= (CPU over that of a C process that makes the very calls
// that the program makes: what is its own) and startup_ratio= (one small file, over a minimal
// process that opens, reads and closes it). Cold cache, where the page cache can be dropped
// (as root): cold_ratio= (wall time over that of the io_uring floor with batches of 256). Before
// them, recent_names_ms= and recent_names_cpu_ms=: the program over the files just written, which
// are read twice as their change time is recent; the figures after are of the same files at rest.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/AtRest.h"
#include "bench/NamesProgramRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kRepetitions = 15;
constexpr int kColdRepetitions = 5;
// A run of one small file takes about a millisecond, and the clock counts in ticks of several.
constexpr int kStartRepetitions = 201;
// Runs over files just written: few, so that all end within the window.
constexpr int kRecentRepetitions = 3;
const std::string kBlock("\0\0first\0second\0third\0", 21);
constexpr char kDropCaches[] = "/proc/sys/vm/drop_caches";

// Small files of 1 to 8 KiB with a body before their trailing block, in folders of their own.
std::vector<fs::path> WriteFiles(const fs::path& root) {
  std::vector<fs::path> files;
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = root / ("set" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      const auto body = static_cast<std::size_t>(1000 + (folder * 7919 + file * 104729) % 7000);
      const std::string content = std::string(body, 'x') + kBlock;
      files.push_back(dir / ("model" + std::to_string(file) + ".ogf"));
      std::ofstream(files.back(), std::ios::binary).write(content.data(), std::ssize(content));
    }
  }
  return files;
}

ProgramRun RunFloor(std::vector<std::string> arguments, const char* output = "/dev/null") {
  return RunProgram(FLOOR_PROGRAM, std::move(arguments), output);
}

// Every side must print the same bytes, or its figures compare different work.
void CheckSameOutput(const fs::path& root) {
  const fs::path names = root.string() + ".names", floor = root.string() + ".floor";
  RunNamesProgram({"-r", root.string()}, names.c_str());
  const std::string expected = FileBytes(names);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"plain", root.string()},
        {"uring", "64", root.string()},
        {"uring", "256", root.string()}}) {
    RunFloor(arguments, floor.c_str());
    if (FileBytes(floor) != expected) {
      std::fprintf(stderr, "floor %s prints other bytes\n", arguments[0].c_str());
      std::abort();
    }
  }
  fs::remove(names);
  fs::remove(floor);
}

// Empties the page cache, so that the next run reads from the device. Returns why it cannot.
std::string DropCaches() {
  ::sync();
  const int fd = ::open(kDropCaches, O_WRONLY | O_CLOEXEC);
  if (fd < 0)
    return std::string(kDropCaches) + " cannot be written (run as root, outside a container)";
  const bool written = ::write(fd, "3", 1) == 1;
  ::close(fd);
  return written ? "" : std::string(kDropCaches) + " refused the write";
}

void ColdCache(const fs::path& root) {
  if (const std::string reason = DropCaches(); !reason.empty()) {
    std::printf("cold_ratio skipped: %s\n", reason.c_str());
    return;
  }
  const std::string dir = root.string();
  const std::vector<std::function<void()>> sides = {[&] {
                                                      RunNamesProgram({"-r", dir});
                                                    },
                                                    [&] {
                                                      RunFloor({"uring", "256", dir});
                                                    },
                                                    [&] {
                                                      RunFloor({"uring", "64", dir});
                                                    },
                                                    [&] {
                                                      RunFloor({"plain", dir});
                                                    }};
  // In turn, each run after the cache is dropped; the drop itself is not timed.
  std::vector<std::vector<double>> wall(sides.size());
  for (int round = 0; round < kColdRepetitions; ++round) {
    for (std::size_t side = 0; side < sides.size(); ++side) {
      DropCaches();
      const auto start = std::chrono::steady_clock::now();
      sides[side]();
      wall[side].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::vector<Times> times;
  for (const std::vector<double>& side : wall) times.push_back({Median(side), 0});
  std::printf("cold_names_ms=%.1f cold_uring256_ms=%.1f cold_uring64_ms=%.1f cold_plain_ms=%.1f\n",
              times[0].wallMs, times[1].wallMs, times[2].wallMs, times[3].wallMs);
  PrintFigure("cold_ratio", times[0].wallMs / times[1].wallMs,
              "at most 1.00, the io_uring floor's with batches of 256");
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("quenlarch-batch-" + std::to_string(::getpid()));
  const std::vector<fs::path> files = WriteFiles(root);
  const std::string dir = root.string();
  const auto written = std::chrono::steady_clock::now();
  const Times recent = MeasureInTurn(kRecentRepetitions, {[&] {
                                       return RunNamesProgram({"-r", dir}).cpuMs;
                                     }})[0];
  WaitUntilAtRest(written);
  CheckSameOutput(root);
  const std::vector<Times> batch =
      MeasureInTurn(kRepetitions, {[&] {
                                     return RunNamesProgram({"-r", dir}).cpuMs;
                                   },
                                   [&] {
                                     return RunFloor({"plain", dir}).cpuMs;
                                   },
                                   [&] {
                                     return RunFloor({"uring", "64", dir}).cpuMs;
                                   },
                                   [&] { return RunProgram(SAME_CALLS_PROGRAM, {dir}).cpuMs; }});
  const std::string one = files.front().string();
  const std::vector<Times> startup = MeasureInTurn(
      kStartRepetitions, {[&] { return RunProgram(MINIMAL_READ_PROGRAM, {one}).cpuMs; },
                          [&] { return RunNamesProgram({one}).cpuMs; }});
  const Times& names = batch[0];
  const Times& plain = batch[1];
  const Times& uring = batch[2];
  const Times& sameCalls = batch[3];
  std::printf("files=%zu, medians of %d rounds in turn\n", files.size(), kRepetitions);
  std::printf("quenlarch_names_cpu_ms=%.2f plain_floor_cpu_ms=%.2f uring_floor_cpu_ms=%.2f\n",
              names.cpuMs, plain.cpuMs, uring.cpuMs);
  std::printf("same_calls_cpu_ms=%.2f\n", sameCalls.cpuMs);
  std::printf("recent_names_ms=%.2f recent_names_cpu_ms=%.2f\n", recent.wallMs, recent.cpuMs);
  std::printf("minimal_read_cpu_ms=%.3f one_file_cpu_ms=%.3f\n", startup[0].cpuMs,
              startup[1].cpuMs);
  PrintFigure("floor_cpu_ratio", names.cpuMs / std::min(plain.cpuMs, uring.cpuMs),
              "at most 1.10, the cheaper floor's");
  PrintFigure("same_calls_ratio", names.cpuMs / sameCalls.cpuMs,
              "at most 1.10, a process that makes the same calls");
  PrintFigure("startup_ratio", startup[1].cpuMs / startup[0].cpuMs,
              "none: what a process costs, for reference");
  std::fflush(stdout);
  ColdCache(root);
  fs::remove_all(root);
  return 0;
}
