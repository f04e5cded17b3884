// quenlarch-names -r over a folder of many small files, against a plain loop in this process
// that opens, reads and closes each of the same files. The last line is
// batch_ratio=<quenlarch-names time / plain loop time>.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

void PlainLoop(const std::vector<fs::path>& files) {
  std::vector<char> buffer(1 << 16);
  for (const fs::path& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
  }
}

// Runs quenlarch-names -r on the folder, its output going nowhere.
void RunNamesProgram(const fs::path& root) {
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::string program = QUENLARCH_NAMES_PROGRAM, recursive = "-r", folder = root.string();
  char* argv[] = {program.data(), recursive.data(), folder.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0) std::abort();
  ::posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
}

// The median wall time of the repetitions, in milliseconds, after one run that warms the cache.
double MedianMs(const std::function<void()>& body) {
  body();
  std::vector<double> times;
  for (int i = 0; i < kRepetitions; ++i) {
    const auto start = Clock::now();
    body();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + kRepetitions / 2, times.end());
  return times[kRepetitions / 2];
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("quenlarch-batch-" + std::to_string(::getpid()));
  const std::vector<fs::path> files = WriteFiles(root);
  const double plain = MedianMs([&] { PlainLoop(files); });
  const double names = MedianMs([&] { RunNamesProgram(root); });
  fs::remove_all(root);
  std::printf("files=%zu\n", files.size());
  std::printf("plain_loop_ms=%.2f\n", plain);
  std::printf("quenlarch_names_ms=%.2f\n", names);
  std::printf("batch_ratio=%.3f\n", names / plain);
  return 0;
}
