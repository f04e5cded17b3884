// quenlarch-names -r over a folder of many small files, against a plain loop in this process
// that opens, reads and closes each of the same files. The last line is
// batch_ratio=<quenlarch-names time / plain loop time>, in wall-clock time; the ratio of the CPU
// times comes before it, as it varies less on a machine that others share.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kRepetitions = 9;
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

double Ms(const timeval& time) {
  return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

double ProcessCpuMs() {
  timespec time{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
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

// Runs quenlarch-names -r on the folder, its output going nowhere. Returns its CPU time.
double RunNamesProgram(const fs::path& root) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = QUENLARCH_NAMES_PROGRAM, recursive = "-r", folder = root.string();
  char* argv[] = {program.data(), recursive.data(), folder.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) std::abort();
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return Ms(usage.ru_utime) + Ms(usage.ru_stime);
}

struct Times {
  double wallMs;
  double cpuMs;
};

double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The median wall and CPU times of the repetitions, after one run that warms the cache. The body
// returns the CPU time it took.
Times Measure(const std::function<double()>& body) {
  body();
  std::vector<double> wall, cpu;
  for (int i = 0; i < kRepetitions; ++i) {
    const auto start = Clock::now();
    cpu.push_back(body());
    wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return {Median(wall), Median(cpu)};
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("quenlarch-batch-" + std::to_string(::getpid()));
  const std::vector<fs::path> files = WriteFiles(root);
  const Times plain = Measure([&] { return PlainLoop(files); });
  const Times names = Measure([&] { return RunNamesProgram(root); });
  fs::remove_all(root);
  std::printf("files=%zu\n", files.size());
  std::printf("plain_loop_ms=%.2f plain_loop_cpu_ms=%.2f\n", plain.wallMs, plain.cpuMs);
  std::printf("quenlarch_names_ms=%.2f quenlarch_names_cpu_ms=%.2f\n", names.wallMs, names.cpuMs);
  std::printf("batch_cpu_ratio=%.3f\n", names.cpuMs / plain.cpuMs);
  std::printf("batch_ratio=%.3f\n", names.wallMs / plain.wallMs);
  return 0;
}
