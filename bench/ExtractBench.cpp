// Extraction against a plain whole-file read, the scan alone, and the peak memory of one
// extraction, on a file at rest. Before them, recent_extract_ms=: one extraction of the file just
// written, which is read twice. The last line is read_ratio=<extract time / plain read time>.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "bench/AtRest.h"
#include "names/TrailingNames.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileSize = std::size_t{256} << 20;
const std::string kBlock("\0\0first\0second\0third\0", 21);

fs::path BenchFile() {
  return fs::temp_directory_path() / "quenlarch-bench.ogf";
}

std::string Content(std::size_t size) {
  std::string content(size - kBlock.size(), 'x');
  return content + kBlock;
}

void WriteBenchFile() {
  const std::string content = Content(kFileSize);
  std::ofstream(BenchFile(), std::ios::binary).write(content.data(), std::ssize(content));
}

// What any program does to get a file into memory: one buffer, one read.
std::unique_ptr<char[]> PlainRead(const fs::path& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  const auto size = fs::file_size(path);
  auto buffer = std::make_unique_for_overwrite<char[]>(size);
  if (std::fread(buffer.get(), 1, size, file.get()) != size) std::abort();
  return buffer;
}

void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(BenchFile()));
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_CollectTrailingNames(benchmark::State& state) {
  for (auto _ : state) {
    TStringList names;
    CollectTrailingNames(BenchFile(), names);
    benchmark::DoNotOptimize(names);
  }
  state.SetBytesProcessed(state.iterations() * kFileSize);
}

void BM_ScanOnly(benchmark::State& state) {
  const std::string content = Content(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    TStringList names;
    ScanTrailingNames(content, names);
    benchmark::DoNotOptimize(names);
  }
}

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_CollectTrailingNames)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ScanOnly)->Arg(1 << 20)->Arg(kFileSize)->Unit(benchmark::kNanosecond);

// Keeps the median time of each repeated benchmark.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median")
        medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> medians;
};

// Peak resident memory of a child that does one extraction, less that of an idle child.
long PeakKibOfChild(bool extract) {
  if (::fork() == 0) {
    if (extract) {
      TStringList names;
      CollectTrailingNames(BenchFile(), names);
    }
    ::_exit(0);
  }
  int status = 0;
  rusage usage{};
  ::wait4(-1, &status, 0, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  WriteBenchFile();
  const auto written = std::chrono::steady_clock::now();
  {
    TStringList names;
    CollectTrailingNames(BenchFile(), names);  // into the cache, as the benchmarks warm it too
  }
  const auto start = std::chrono::steady_clock::now();
  {
    TStringList names;
    CollectTrailingNames(BenchFile(), names);
  }
  const double recentMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("recent_extract_ms=%.2f\n", recentMs);
  WaitUntilAtRest(written);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const long extraKib = PeakKibOfChild(true) - PeakKibOfChild(false) - long{kFileSize >> 10};
  fs::remove(BenchFile());
  std::printf("extract_peak_kib_over_file_size=%ld\n", extraKib);
  std::printf("read_ratio=%.3f\n",
              reporter.medians["BM_CollectTrailingNames"] / reporter.medians["BM_PlainRead"]);
  return 0;
}
