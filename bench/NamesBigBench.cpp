// quenlarch-names on large files with small trailing blocks. First -r over a folder of 200 files
// of 50 MiB against a plain whole read of the same files in this process, taken in turn:
// big_ratio=<quenlarch-names time / plain read time>. Last the peak memory of quenlarch-names on
// one file of 2 GiB: big_peak_kib=<its peak resident memory in KiB>. Between them, a file of
// 256 MiB with no zero byte, whose every byte is scanned to find no names: its peak memory
// (nozero_peak_kib=) and its CPU time over that of a streaming read in this process
// (nozero_cpu_ratio=). All of them are of files at rest; recent_names_ms=, recent_names_cpu_ms=
// and recent_nozero_cpu_ms= are the same runs over the files just written, which are read twice.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/AtRest.h"
#include "bench/NamesProgramRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 200;
constexpr std::uintmax_t kFileSize = std::uintmax_t{50} << 20;
constexpr std::uintmax_t kHugeFileSize = std::uintmax_t{2} << 30;
constexpr std::uintmax_t kNoZeroSize = std::uintmax_t{256} << 20;
constexpr int kRepetitions = 5;
// Runs over files just written: few, so that all end within the window.
constexpr int kRecentRepetitions = 2;
const std::string kBlock("\0\0first\0second\0third\0", 21);

// A sparse file of the size, but for the block at its end.
void WriteSparseFile(const fs::path& path, std::uintmax_t size) {
  std::ofstream(path, std::ios::binary).close();
  fs::resize_file(path, size - kBlock.size());
  std::ofstream(path, std::ios::binary | std::ios::app) << kBlock;
}

std::vector<fs::path> WriteFiles(const fs::path& dir) {
  fs::create_directories(dir);
  std::vector<fs::path> files;
  for (int i = 0; i < kFiles; ++i) {
    files.push_back(dir / ("model" + std::to_string(i) + ".ogf"));
    WriteSparseFile(files.back(), kFileSize);
  }
  return files;
}

// Reads each file whole into one buffer, as a program that reads whole files at its plainest
// does. Returns the CPU time it took.
double PlainWholeReads(const std::vector<fs::path>& files) {
  const double start = ProcessCpuMs();
  std::vector<char> buffer(kFileSize);
  for (const fs::path& file : files) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) std::abort();
    std::size_t got = 0;
    for (ssize_t n; (n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0;) got += n;
    if (got != kFileSize) std::abort();
    ::close(fd);
  }
  return ProcessCpuMs() - start;
}

void WriteNoZeroFile(const fs::path& path) {
  const std::string chunk(std::size_t{1} << 20, 'x');
  std::ofstream out(path, std::ios::binary);
  for (std::uintmax_t written = 0; written < kNoZeroSize; written += chunk.size()) out << chunk;
}

// Reads the file through one small buffer, as a streaming reader does. Returns the CPU time.
double StreamingRead(const fs::path& file) {
  const double start = ProcessCpuMs();
  std::vector<char> buffer(std::size_t{1} << 20);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) std::abort();
  std::uintmax_t got = 0;
  for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) got += n;
  ::close(fd);
  if (got != kNoZeroSize) std::abort();
  return ProcessCpuMs() - start;
}

}  // namespace

int main() {
  const fs::path root = fs::temp_directory_path() / ("quenlarch-big-" + std::to_string(::getpid()));
  const fs::path huge = root / "huge.ogf";
  fs::create_directories(root);
  WriteSparseFile(huge, kHugeFileSize);
  const fs::path noZero = root / "nozero.ogf";
  WriteNoZeroFile(noZero);
  const std::vector<fs::path> files = WriteFiles(root / "models");
  const auto written = std::chrono::steady_clock::now();
  const Times recent =
      MeasureInTurn(kRecentRepetitions, {[&] {
                      return RunNamesProgram({"-r", (root / "models").string()}).cpuMs;
                    }})[0];
  const Times recentNoZero = MeasureInTurn(
      kRecentRepetitions, {[&] { return RunNamesProgram({noZero.string()}).cpuMs; }})[0];
  WaitUntilAtRest(written);
  // First, while this process is small: a child spawned from it counts its memory too.
  const long peakKib = RunNamesProgram({huge.string()}).peakKib;
  const long noZeroPeakKib = RunNamesProgram({noZero.string()}).peakKib;
  const auto [streaming, noZeroNames] = MeasureInTurn(
      kRepetitions, [&] { return StreamingRead(noZero); },
      [&] { return RunNamesProgram({noZero.string()}).cpuMs; });
  fs::remove(noZero);
  const auto [plain, names] = MeasureInTurn(
      kRepetitions, [&] { return PlainWholeReads(files); },
      [&] {
        return RunNamesProgram({"-r", (root / "models").string()}).cpuMs;
      });
  fs::remove_all(root);
  std::printf("files=%d file_mib=%ju\n", kFiles, kFileSize >> 20);
  std::printf("plain_read_ms=%.2f plain_read_cpu_ms=%.2f\n", plain.wallMs, plain.cpuMs);
  std::printf("quenlarch_names_ms=%.2f quenlarch_names_cpu_ms=%.2f\n", names.wallMs, names.cpuMs);
  std::printf("recent_names_ms=%.2f recent_names_cpu_ms=%.2f\n", recent.wallMs, recent.cpuMs);
  std::printf("streaming_read_cpu_ms=%.2f nozero_cpu_ms=%.2f recent_nozero_cpu_ms=%.2f\n",
              streaming.cpuMs, noZeroNames.cpuMs, recentNoZero.cpuMs);
  std::printf("nozero_peak_kib=%ld\n", noZeroPeakKib);
  std::printf("nozero_cpu_ratio=%.4f\n", noZeroNames.cpuMs / streaming.cpuMs);
  std::printf("big_ratio=%.4f\n", names.wallMs / plain.wallMs);
  std::printf("big_peak_kib=%ld\n", peakKib);
  return 0;
}
