#include "engine/FileIO.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>

#include "engine/Memory.h"
#include "engine/Testing.h"

namespace {

// The least a buffer grows by, so that a pseudo-file that reports nothing takes few reads.
constexpr std::size_t kGrowthStep = 4096;
// A file that keeps changing after this many reads is given up.
constexpr int kTries = 4;
// The bytes compared at a time when a file is read again.
constexpr std::size_t kCompareChunk = std::size_t{256} << 10;

std::function<void()>& AfterReadHook() {
  static std::function<void()> hook;
  return hook;
}

// A buffer of the capacity with the bytes of the old one. The check asks for the new buffer
// alone: the old one is held already, and both are held only while the bytes move.
FileBuffer Grown(const FileBuffer& old, std::size_t size, std::size_t capacity) {
  CheckMemoryFor(capacity);
  FileBuffer grown(capacity);
  std::copy_n(old.Data(), size, grown.Data());
  return grown;
}

// Reads into the buffer from size on until readSome gives 0 or the buffer is full; returns the
// new size.
std::size_t Fill(FileBuffer& buffer, std::size_t size, const ReadSome& readSome) {
  while (size < buffer.Capacity()) {
    const std::size_t got = readSome({buffer.Data() + size, buffer.Capacity() - size});
    RunAfterReadHook();
    if (got == 0) break;
    size += got;
  }
  return size;
}

template <typename Read>
auto WithMemoryError(const std::filesystem::path& fileName, const Read& read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw FileFailure(OutOfMemoryError(fileName));
  }
}

}  // namespace

FileContent ReadStream(const std::filesystem::path& fileName, const ReadSome& readSome) {
  return WithMemoryError(fileName, [&] {
    FileBuffer buffer;
    std::size_t size = 0;
    do {
      if (buffer.Capacity() > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
      buffer = Grown(buffer, size, std::max(2 * buffer.Capacity(), kGrowthStep));
      size = Fill(buffer, size, readSome);
    } while (size == buffer.Capacity());
    return FileContent(std::move(buffer), size);
  });
}

std::optional<FileContent> ReadExactly(const std::filesystem::path& fileName, std::size_t size,
                                       const ReadSome& readSome) {
  return WithMemoryError(fileName, [&]() -> std::optional<FileContent> {
    if (size == std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
    // A byte of room past the size shows bytes that were added.
    CheckMemoryFor(size + 1);
    FileBuffer buffer(size + 1);
    if (Fill(buffer, 0, readSome) != size) return std::nullopt;
    return FileContent(std::move(buffer), size);
  });
}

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

void SetAfterReadHook(std::function<void()> hook) {
  AfterReadHook() = std::move(hook);
}

void RunAfterReadHook() {
  if (AfterReadHook()) AfterReadHook()();
}
