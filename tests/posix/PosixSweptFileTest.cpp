// A file rewritten in place through a shared mapping, which moves neither its size nor, once its
// pages are dirty, its change time: no reading gives as a success names that the file never held
// all at once, on any path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "cli/NamesPrinter.h"
#include "engine/FileIO.h"
#include "engine/common/Steadiness.h"
#include "names/TrailingNames.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNames = std::size_t{1} << 16;
constexpr std::size_t kEntry = 8;  // a zero byte and a name of seven bytes
// Each name begins with the number of the sweep that wrote it last, in two bytes that are never 0.
constexpr int kDigit = 255;
constexpr int kSweeps = kDigit * kDigit;

std::uint16_t SweepBytes(int sweep) {
  const auto high = static_cast<unsigned char>(1 + sweep / kDigit);
  const auto low = static_cast<unsigned char>(1 + sweep % kDigit);
  std::uint16_t bytes = 0;
  std::memcpy(&bytes, std::array<unsigned char, 2>{high, low}.data(), sizeof bytes);
  return bytes;
}

int SweepOf(const std::string& name) {
  return (static_cast<unsigned char>(name.at(0)) - 1) * kDigit +
         static_cast<unsigned char>(name.at(1)) - 1;
}

// A writer that sweeps the names from the file's start to its end through a shared mapping, each
// sweep writing its own number into every name with one store. At any instant the numbers, in the
// file's order, change at most once: a result where they change more often spans sweeps. No byte
// ever holds a value again that it held before, so two readings alike were both of one instant.
// (A writer that brings bytes back to earlier values, in step with the reader, can give two
// readings that are torn alike, which no comparison of readings tells from a steady file.)
class Sweeper {
 public:
  explicit Sweeper(const fs::path& file) {
    std::string content(2 + kNames * kEntry, '\0');
    const std::uint16_t first = SweepBytes(0);
    for (std::size_t i = 0; i < kNames; ++i) {
      std::snprintf(&content[Name(i)], kEntry, "..%05zu", i);
      std::memcpy(&content[Name(i)], &first, sizeof first);
    }
    content.pop_back();  // the file ends with the last name
    WriteBytes(file, content);
    size_ = content.size();
    const FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    void* map = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (map == MAP_FAILED) return;
    bytes_ = static_cast<char*>(map);
    writer_ = std::thread([this] {
      for (int sweep = 1; !stop_ && sweep < kSweeps; ++sweep) {
        const std::uint16_t number = SweepBytes(sweep);
        for (std::size_t i = 0; i < kNames; ++i)
          std::atomic_ref<std::uint16_t>(*reinterpret_cast<std::uint16_t*>(bytes_ + Name(i)))
              .store(number, std::memory_order_relaxed);
      }
    });
  }
  ~Sweeper() {
    stop_ = true;
    if (writer_.joinable()) writer_.join();
    if (bytes_ != nullptr) ::munmap(bytes_, size_);
  }
  bool Mapped() const { return bytes_ != nullptr; }

 private:
  // Where name i begins: even, so that its first two bytes are one aligned store.
  static std::size_t Name(std::size_t i) { return 2 + i * kEntry; }

  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread writer_;
};

// How often the sweep's number changes along the names, which come last first.
int SweepChanges(const std::vector<std::string>& names) {
  int changes = 0;
  int last = -1;
  for (const std::string& name : names) {
    if (last != -1 && SweepOf(name) != last) ++changes;
    last = SweepOf(name);
  }
  return changes;
}

class PosixSweptFileTest : public TempDirTest {};

TEST_F(PosixSweptFileTest, NoResultSpansTwoSweeps) {
  const fs::path file = Dir() / "swept.ogf";
  const Sweeper sweeper(file);
  ASSERT_TRUE(sweeper.Mapped());
  std::vector<std::string> torn;
  const auto check = [&](const char* path, const std::vector<std::string>& names) {
    if (names.size() != kNames || SweepChanges(names) > 1)
      torn.push_back(std::string(path) + ": " + std::to_string(names.size()) + " names, " +
                     std::to_string(SweepChanges(names)) + " changes");
  };
  const auto readFromEnd = [&](const char* path, std::size_t copies) {
    const std::vector<FileToRead> files(copies, FileToRead{file.native()});
    CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t, FileNames& result) {
      if (!result.error) check(path, Strings(result.names));
    });
  };
  // Five readings, or as many as half the least window allows on a slow build.
  const auto stop = std::chrono::steady_clock::now() + kLeastUnsettledWindow / 2;
  for (int reading = 0; reading < 5 && std::chrono::steady_clock::now() < stop; ++reading) {
    try {
      TStringList names;
      CollectTrailingNames(file, names);
      check("whole", Strings(names));
    } catch (const EFOpenError&) {
    }
    {
      const RingRefused refused(ENOSYS);
      readFromEnd("plain", 1);
    }
    if (RingAvailable()) readFromEnd("batched", 8);
  }
  EXPECT_EQ(torn, std::vector<std::string>{});
}

}  // namespace
