#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "engine/FileIO.h"
#include "engine/Testing.h"
#include "engine/posix/IoRing.h"
#include "engine/posix/Testing.h"
#include "platform/posix/FileDescriptor.h"
#include "tests/TestFiles.h"
#include "tests/posix/BatchedReading.h"
#include "tests/posix/PosixTests.h"

namespace {

namespace fs = std::filesystem;

// What the batched path cannot do, plain calls do: the outcomes stay those of plain calls.
class PosixBatchedFallbackTest : public TempDirTest {
 protected:
  // Files with a block each, each growth bytes longer than the one before, and some that cannot
  // be read.
  std::vector<fs::path> ManyFiles(int count, int growth = 997) {
    std::vector<fs::path> files = {Dir() / "missing.ogf", Dir()};
    for (int i = 0; i < count; ++i) {
      files.push_back(Dir() / ("f" + std::to_string(i) + ".ogf"));
      WriteBytes(files.back(), std::string(i * growth, 'x') + kTwoNames + std::to_string(i));
    }
    return files;
  }

  static std::vector<std::string> PlainOutcomes(const std::vector<fs::path>& files) {
    const RingRefused refused(ENOSYS);
    return Outcomes(files);
  }
};

// A ring call refused after setup, at any step of any batch, before the kernel took the calls or
// while they run: plain calls finish the rest, each file is reported once, in order, and no
// descriptor that the ring opened stays open.
TEST_F(PosixBatchedFallbackTest, ARingCallRefusedMidwayLeavesTheRestToPlainCalls) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = ManyFiles(150);
  const std::vector<std::string> plain = PlainOutcomes(files);
  const auto openDescriptors = [] {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  };
  const auto openBefore = openDescriptors();
  for (const bool submitted : {false, true}) {
    for (const int error : {EAGAIN, ENOMEM, EBUSY}) {
      for (const unsigned runs : {0u, 1u, 2u, 3u, 4u, 7u, 12u}) {
        SetIoRingCallRefusal(error, runs, submitted);
        const std::vector<std::string> outcomes = Outcomes(files);
        SetIoRingCallRefusal(0, 0);
        const std::string when = ReasonOf(error) + " after " + std::to_string(runs) + " runs" +
                                 (submitted ? ", submitted" : "");
        EXPECT_EQ(outcomes, plain) << when;
        EXPECT_EQ(openDescriptors(), openBefore) << when;
      }
    }
  }
}

// At any open-file limit, however few descriptors are left beside the standard streams, the
// batched path reads what plain calls read.
TEST_F(PosixBatchedFallbackTest, AnyOpenFileLimitReadsWhatPlainCallsRead) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = ManyFiles(12);
  const std::vector<std::string> plain = PlainOutcomes(files);
  for (const int spare : {1, 2, 3, 4, 6}) {
    const std::string outcome = ErrorInChild([&] {
      const int lowestFree = FileDescriptor(::fcntl(0, F_DUPFD, 0)).Get();
      const auto limit = static_cast<rlim_t>(lowestFree + spare);
      const rlimit low{limit, limit};
      if (::setrlimit(RLIMIT_NOFILE, &low) != 0) throw Unavailable{"no lower open-file limit"};
      if (Outcomes(files) != plain) throw Exception("other outcomes than plain calls give");
    });
    if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kNoError) << spare << " spare";
  }
}

// With few descriptors to spare, and a hole below them that makes the spare ones look many, the
// files that the batch cannot open are read once it has closed its own.
TEST_F(PosixBatchedFallbackTest, FilesRefusedForWantOfDescriptorsAreReadAfterTheBatch) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = ManyFiles(60);
  const std::vector<std::string> plain = PlainOutcomes(files);
  for (const bool hole : {false, true}) {
    // The sanitizers' check of an object's type needs a free descriptor of its own: with none,
    // it takes every stream for a broken object.
    if (hole && kAddressSanitizer) continue;
    const std::string outcome = ErrorInChild([&] {
      const rlimit low{48, 48};
      if (::setrlimit(RLIMIT_NOFILE, &low) != 0) throw Unavailable{"no lower open-file limit"};
      // Fills the descriptors up to 40, or as far as the limit lets it.
      for (int last = 0; hole && last >= 0 && last < 40;) last = ::fcntl(0, F_DUPFD, 0);
      if (hole) ::close(10);
      if (Outcomes(files) != plain) throw Exception("other outcomes than plain calls give");
    });
    if (outcome.starts_with(kUnavailable)) GTEST_SKIP() << outcome;
    EXPECT_EQ(outcome, kNoError) << (hole ? "with a hole" : "");
  }
}

// A file that changes while the batch reads it is read again; one that keeps changing fails. The
// files after it, more than the batch reads at once, are read on once it is.
TEST_F(PosixBatchedFallbackTest, AFileThatChangesWhileBatchedIsReadAgainOrFails) {
  SKIP_WITHOUT_RING();
  const std::vector<fs::path> files = ManyFiles(600, 7);
  const fs::path& changing = files[5];
  const std::string content = ReadBytes(changing);
  for (const int changedReads : {1, 1000}) {
    WriteBytes(changing, content);
    int reads = 0;
    SetAfterReadHook([&] {
      if (reads++ < changedReads)
        std::ofstream(changing, std::ios::binary | std::ios::app) << kTwoNames;
    });
    const std::vector<std::string> outcomes = Outcomes(files);
    SetAfterReadHook({});
    std::vector<std::string> expected = PlainOutcomes(files);
    if (changedReads > 1)
      expected[5] =
          "5: error Cannot open file \"" + PathText(changing) + "\". " + kChangedWhileRead;
    EXPECT_EQ(outcomes, expected) << changedReads;
  }
}

}  // namespace
