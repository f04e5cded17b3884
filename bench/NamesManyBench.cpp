// quenlarch-names where names are many or large. First one file whose block holds a million
// names: its CPU time over that of tr '\0' '\n' | tac on the same file (many_names_cpu_ratio=)
// and its peak memory beside the block's size (many_names_peak_kib=). Then -r over 64 files of
// 2 MiB, each one name of 2 MiB, read in one batch: the peak memory with -c
// (large_names_count_peak_kib=) and with the names printed (large_names_peak_kib=). The files
// are at rest; the sides run in turn, and the figures are medians.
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

constexpr int kManyNames = 1000000;
constexpr int kLargeFiles = 64;
constexpr std::size_t kLargeFileSize = std::size_t{2} << 20;
constexpr int kRepetitions = 7;
constexpr long kSlackKib = 4 << 10;
constexpr long kBatchLimitKib = 32 << 10;

// A body, then the block: a million names of 16 bytes, each closed by a zero. Returns the block's
// size.
std::size_t WriteManyNames(const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(1 << 20, 'x') << std::string(2, '\0');
  char name[32];
  for (int i = 0; i < kManyNames; ++i) {
    std::snprintf(name, sizeof name, "bone_%011d", i);
    out.write(name, 17);  // and its closing zero
  }
  return 2 + std::size_t{kManyNames} * 17;
}

// Files that are one name each, of nearly their whole size.
void WriteLargeNames(const fs::path& dir) {
  fs::create_directories(dir);
  const std::string content = std::string(2, '\0') + std::string(kLargeFileSize - 3, 'n') + '\0';
  for (int i = 0; i < kLargeFiles; ++i)
    std::ofstream(dir / ("large" + std::to_string(i) + ".ogf"), std::ios::binary) << content;
}

long MedianPeak(int repetitions, const std::vector<std::string>& arguments) {
  std::vector<double> peaks;
  for (int i = 0; i < repetitions; ++i)
    peaks.push_back(static_cast<double>(RunNamesProgram(arguments).peakKib));
  return static_cast<long>(Median(peaks));
}

}  // namespace

int main() {
  const fs::path root =
      fs::temp_directory_path() / ("quenlarch-many-" + std::to_string(::getpid()));
  fs::create_directories(root);
  const fs::path many = root / "many.ogf";
  const std::size_t blockSize = WriteManyNames(many);
  const fs::path large = root / "large";
  WriteLargeNames(large);
  WaitUntilAtRest(std::chrono::steady_clock::now());
  // The peaks first, while this process is small: a child spawned from it counts its memory too.
  const long manyPeakKib = MedianPeak(3, {many.string()});
  const long largeCountPeakKib = MedianPeak(3, {"-c", "-r", large.string()});
  const long largePeakKib = MedianPeak(3, {"-r", large.string()});
  const std::string pipeline = "tr '\\0' '\\n' < '" + many.string() + "' | tac";
  const auto [names, trTac] = MeasureInTurn(
      kRepetitions, [&] { return RunNamesProgram({many.string()}).cpuMs; },
      [&] {
        return RunProgram("/bin/sh", {"-c", pipeline}).cpuMs;
      });
  fs::remove_all(root);
  const long blockKib = static_cast<long>(blockSize >> 10);
  std::printf("names=%d block_kib=%ld, medians of %d rounds in turn\n", kManyNames, blockKib,
              kRepetitions);
  std::printf("many_names_cpu_ms=%.1f tr_tac_cpu_ms=%.1f\n", names.cpuMs, trTac.cpuMs);
  PrintFigure("many_names_cpu_ratio", names.cpuMs / trTac.cpuMs, "at most 1.00, tr | tac's");
  std::printf("many_names_peak_kib=%ld  (target: at most %ld, the block and 4 MiB)\n", manyPeakKib,
              blockKib + kSlackKib);
  std::printf("large_names_count_peak_kib=%ld  (target: at most %ld, with -c)\n", largeCountPeakKib,
              kBatchLimitKib);
  std::printf("large_names_peak_kib=%ld  (target: at most %ld, the names printed)\n", largePeakKib,
              kBatchLimitKib);
  return 0;
}
