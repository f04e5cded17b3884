// quenlarch-names -r over a folder of many small files, against a plain loop in this process
// that opens, reads and closes each of the same files. The last line is
// batch_ratio=<quenlarch-names time / plain loop time>, in wall-clock time; the ratio of the CPU
// times comes before it, as it varies less on a machine that others share.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/NamesProgramRun.h"

namespace {

namespace fs = std::filesystem;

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
  const auto [plain, names] = MeasureInTurn(
      kRepetitions, [&] { return PlainLoop(files); },
      [&] {
        return RunNamesProgram({"-r", root.string()}).cpuMs;
      });
  fs::remove_all(root);
  std::printf("files=%zu\n", files.size());
  std::printf("plain_loop_ms=%.2f plain_loop_cpu_ms=%.2f\n", plain.wallMs, plain.cpuMs);
  std::printf("quenlarch_names_ms=%.2f quenlarch_names_cpu_ms=%.2f\n", names.wallMs, names.cpuMs);
  std::printf("batch_cpu_ratio=%.3f\n", names.cpuMs / plain.cpuMs);
  std::printf("batch_ratio=%.3f\n", names.wallMs / plain.wallMs);
  return 0;
}
