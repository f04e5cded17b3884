// A file rewritten in place through a shared mapping, which moves neither its size nor, once its
// pages are dirty, its change time: no reading gives as a success names that the file never held
// all at once, on any path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "cli/NamesPrinter.h"
#include "engine/FileIO.h"
#include "engine/posix/FileDescriptor.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kNames = std::size_t{1} << 16;
constexpr std::size_t kEntry = 8;  // a zero byte and a name of a letter and six digits

// Names of one letter each, which a writer sweeps from the file's start to its end through a
// shared mapping, each sweep with the next letter of the alphabet. At any instant the letters, in
// the file's order, change at most once: a result where they change more often spans sweeps.
// (A writer that goes back and forth between two states only can give two readings that are torn
// alike, which no comparison of readings tells from a steady file.)
class Sweeper {
 public:
  explicit Sweeper(const fs::path& file) {
    std::string content(1 + kNames * kEntry + 1, '\0');
    for (std::size_t i = 0; i < kNames; ++i)
      std::snprintf(&content[1 + i * kEntry + 1], kEntry, "A%06zu", i);
    content.pop_back();  // the file ends with the last name
    WriteBytes(file, content);
    size_ = content.size();
    const FileDescriptor fd(::open(file.c_str(), O_RDWR | O_CLOEXEC));
    void* map = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
    if (map == MAP_FAILED) return;
    bytes_ = static_cast<char*>(map);
    writer_ = std::thread([this] {
      for (int sweep = 1; !stop_; ++sweep) {
        const char letter = static_cast<char>('A' + sweep % 26);
        for (std::size_t i = 0; i < kNames; ++i)
          std::atomic_ref<char>(bytes_[1 + i * kEntry + 1])
              .store(letter, std::memory_order_relaxed);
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
  char* bytes_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread writer_;
};

// How often the letters change along the names, which come last first.
int LetterChanges(const std::vector<std::string>& names) {
  int changes = 0;
  char last = 0;
  for (const std::string& name : names) {
    if (last != 0 && name.at(0) != last) ++changes;
    last = name.at(0);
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
    if (names.size() != kNames || LetterChanges(names) > 1)
      torn.push_back(std::string(path) + ": " + std::to_string(names.size()) + " names, " +
                     std::to_string(LetterChanges(names)) + " changes");
  };
  const auto readFromEnd = [&](const char* path, std::size_t copies) {
    const std::vector<FileToRead> files(copies, FileToRead{file.native()});
    CollectTrailingNamesOfFiles(files, kReadBudget, [&](std::size_t, FileNames& result) {
      if (!result.error) check(path, Strings(result.names));
    });
  };
  // The file counts as changed recently only within the window from its last stamp: a slow build
  // stops reading well before the window ends, where a mapping's writes would go unseen.
  const auto stop = std::chrono::steady_clock::now() + kUnsettledWindow / 2;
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
