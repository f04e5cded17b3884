#include "engine/common/Steadiness.h"

#include <algorithm>
#include <memory>

#include "engine/FileError.h"
#include "engine/Memory.h"
#include "engine/common/MemoryError.h"

namespace {

// A file that keeps changing after this many reads is given up.
constexpr int kTries = 4;
// The bytes compared at a time when a file is read again.
constexpr std::size_t kCompareChunk = std::size_t{256} << 10;

}  // namespace

bool ChangedRecently(const FileStamp& stamp) {
  // In whole seconds of age, so that a window with no bound takes no product that overflows.
  const std::int64_t age = StampClockNow() - stamp.changeTime;
  return age < 0 || age / StampTicksPerSecond() < UnsettledWindow().count();
}

bool ReadsTheSameAgain(const std::filesystem::path& fileName, std::span<const char> bytes,
                       const ReadAt& readAt) {
  return WithMemoryError(fileName, [&] {
    CheckMemoryFor(kCompareChunk);
    const std::unique_ptr<char[]> again(new char[kCompareChunk]);
    for (std::size_t done = 0; done < bytes.size();) {
      const std::span<const char> expected =
          bytes.subspan(done, std::min(kCompareChunk, bytes.size() - done));
      const std::span<char> into(again.get(), expected.size());
      if (readAt(done, into) != into.size() ||
          !std::equal(into.begin(), into.end(), expected.begin()))
        return false;
      done += expected.size();
    }
    char past = 0;
    return readAt(bytes.size(), {&past, 1}) == 0;
  });
}

Steadiness SteadinessOf(const FileStamp& before, const FileStamp& after) {
  if (after != before) return Steadiness::kChanged;
  return ChangedRecently(before) ? Steadiness::kUnsettled : Steadiness::kSteady;
}

void ReadUntilSteady(const std::filesystem::path& fileName, const std::function<bool()>& readOnce) {
  for (int tries = 0; tries < kTries; ++tries) {
    if (readOnce()) return;
  }
  throw FileFailure(ChangedWhileReadError(fileName));
}
