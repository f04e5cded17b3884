// quenlarch-names -r over a folder of many small files, against a plain loop in this process
// that opens, reads and closes each of the same files, and against an io_uring floor in C that
// opens, looks at and reads the end of each; then quenlarch-names on one small file against a
// minimal process that opens, reads and closes it. All sides run in turn. Prints
// batch_floor_ratio= (CPU over the floor's), startup_ratio= (CPU over the minimal process's),
// same_calls_ratio= (CPU over that of a C process that walks the folder and makes the same calls
// for each file: what is the program's own), batch_cpu_ratio= and last
// batch_ratio=<quenlarch-names time / plain loop time>, in wall-clock time; the CPU ratios vary
// less on a machine that others share. Before them, recent_names_ms= and recent_names_cpu_ms=:
// the same run over the files just written, which are read twice as their change time is recent;
// the figures after are of the same files at rest.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/AtRest.h"
#include "bench/NamesProgramRun.h"
#include "bench/UringFloor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kRepetitions = 9;
// A run of one small file takes about a millisecond, and the clock counts in ticks of several.
constexpr int kStartRepetitions = 201;
// Runs over files just written: few, so that all end within the window.
constexpr int kRecentRepetitions = 3;
const std::string kBlock("\0\0first\0second\0third\0", 21);

// Small files with a body before their trailing block, in folders of their own.
std::vector<fs::path> WriteFiles(const fs::path& root) {
  std::vector<fs::path> files;
  const std::string content = std::string(2000, 'x') + kBlock;
  for (int folder = 0; folder < kFolders; ++folder) {
    const fs::path dir = root / ("set" + std::to_string(folder));
    fs::create_directories(dir);
    for (int file = 0; file < kFilesPerFolder; ++file) {
      files.push_back(dir / ("model" + std::to_string(file) + ".ogf"));
      std::ofstream(files.back(), std::ios::binary).write(content.data(), std::ssize(content));
    }
  }
  return files;
}

// Returns the CPU time it took.
double PlainLoop(const std::vector<fs::path>& files) {
  const double start = ProcessCpuMs();
  std::vector<char> buffer(1 << 16);
  for (const fs::path& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
  return ProcessCpuMs() - start;
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("quenlarch-batch-" + std::to_string(::getpid()));
  const std::vector<fs::path> files = WriteFiles(root);
  const auto written = std::chrono::steady_clock::now();
  const Times recent = MeasureInTurn(kRecentRepetitions, {[&] {
                                       return RunNamesProgram({"-r", root.string()}).cpuMs;
                                     }})[0];
  WaitUntilAtRest(written);
  const std::vector<Times> batch =
      MeasureInTurn(kRepetitions, {[&] { return PlainLoop(files); },
                                   [&] { return uring_floor::ReadTails(files); },
                                   [&] {
                                     return RunNamesProgram({"-r", root.string()}).cpuMs;
                                   },
                                   [&] { return RunProgram(SAME_CALLS_PROGRAM, {root}).cpuMs; }});
  const std::string one = files.front().string();
  const std::vector<Times> startup = MeasureInTurn(
      kStartRepetitions, {[&] { return RunProgram(MINIMAL_READ_PROGRAM, {one}).cpuMs; },
                          [&] { return RunNamesProgram({one}).cpuMs; }});
  fs::remove_all(root);
  const Times& plain = batch[0];
  const Times& floor = batch[1];
  const Times& names = batch[2];
  const Times& sameCalls = batch[3];
  std::printf("files=%zu\n", files.size());
  std::printf("plain_loop_ms=%.2f plain_loop_cpu_ms=%.2f\n", plain.wallMs, plain.cpuMs);
  std::printf("uring_floor_ms=%.2f uring_floor_cpu_ms=%.2f\n", floor.wallMs, floor.cpuMs);
  std::printf("quenlarch_names_ms=%.2f quenlarch_names_cpu_ms=%.2f\n", names.wallMs, names.cpuMs);
  std::printf("same_calls_cpu_ms=%.2f\n", sameCalls.cpuMs);
  std::printf("recent_names_ms=%.2f recent_names_cpu_ms=%.2f\n", recent.wallMs, recent.cpuMs);
  std::printf("minimal_read_cpu_ms=%.3f one_file_cpu_ms=%.3f\n", startup[0].cpuMs,
              startup[1].cpuMs);
  std::printf("batch_floor_ratio=%.3f\n", names.cpuMs / floor.cpuMs);
  std::printf("startup_ratio=%.3f\n", startup[1].cpuMs / startup[0].cpuMs);
  std::printf("same_calls_ratio=%.3f\n", names.cpuMs / sameCalls.cpuMs);
  std::printf("batch_cpu_ratio=%.3f\n", names.cpuMs / plain.cpuMs);
  std::printf("batch_ratio=%.3f\n", names.wallMs / plain.wallMs);
  return 0;
}
