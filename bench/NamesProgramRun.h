// What the benchmarks of quenlarch-names share: running the real program, and the median of
// measurements taken in turn with the side that they are compared with.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

struct ProgramRun {
  double cpuMs;
  long peakKib;
};

inline double Ms(const timeval& time) {
  return time.tv_sec * 1e3 + time.tv_usec / 1e3;
}

inline double ProcessCpuMs() {
  timespec time{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
  return time.tv_sec * 1e3 + time.tv_nsec / 1e6;
}

// Runs the program with the arguments, its output going to the file named (nowhere by default),
// and aborts unless it succeeds.
inline ProgramRun RunProgram(std::string program, std::vector<std::string> arguments,
                             const char* output = "/dev/null") {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output, O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
  std::vector<char*> argv = {program.data()};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  ::wait4(child, &status, 0, &usage);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  return {Ms(usage.ru_utime) + Ms(usage.ru_stime), usage.ru_maxrss};
}

inline ProgramRun RunNamesProgram(std::vector<std::string> arguments,
                                  const char* output = "/dev/null") {
  return RunProgram(QUENLARCH_NAMES_PROGRAM, std::move(arguments), output);
}

// Reads the whole file, to compare what two programs printed.
inline std::string FileBytes(const std::filesystem::path& path) {
  std::string bytes;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  char buffer[1 << 16];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  ::close(fd);
  return bytes;
}

// A figure beside the target that it is measured against.
inline void PrintFigure(const char* name, double value, const char* target) {
  std::printf("%s=%.3f  (target: %s)\n", name, value, target);
}

inline double Median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

struct Times {
  double wallMs;
  double cpuMs;
};

// Each side returns the CPU time it took. All run once to warm the cache, then in turn, so that
// a slow moment of the machine falls on all alike; gives the median wall and CPU times of each.
inline std::vector<Times> MeasureInTurn(int repetitions,
                                        const std::vector<std::function<double()>>& sides) {
  for (const auto& side : sides) side();
  std::vector<std::vector<double>> wall(sides.size()), cpu(sides.size());
  for (int i = 0; i < repetitions; ++i) {
    for (std::size_t side = 0; side < sides.size(); ++side) {
      const auto start = std::chrono::steady_clock::now();
      cpu[side].push_back(sides[side]());
      wall[side].push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
  }
  std::vector<Times> times;
  for (std::size_t side = 0; side < sides.size(); ++side)
    times.push_back({Median(wall[side]), Median(cpu[side])});
  return times;
}

inline std::pair<Times, Times> MeasureInTurn(int repetitions, const std::function<double()>& first,
                                             const std::function<double()>& second) {
  const std::vector<Times> times = MeasureInTurn(repetitions, {first, second});
  return {times[0], times[1]};
}
