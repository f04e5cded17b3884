#include "classlib/common/BackwardReading.h"

#include <algorithm>

#include "classlib/SysUtils.h"

namespace {

// The first read is one page, enough for a small block, as every page read costs, even in a hole
// of a sparse file; later ones double what was read, up to the largest, which is small enough
// that the scan finds the bytes still in the processor's cache.
constexpr std::size_t kFirstChunk = std::size_t{4} << 10;
constexpr std::size_t kLargestChunk = std::size_t{256} << 10;

}  // namespace

std::size_t BackwardReading::NextSize() const {
  const std::uint64_t wanted = std::clamp<std::uint64_t>(handedOn_, kFirstChunk, kLargestChunk);
  return static_cast<std::size_t>(std::min(end_, wanted));
}

BackwardReading::Chunk BackwardReading::Next() {
  asked_ = NextSize();
  if (buffer_.Capacity() < asked_) {
    buffer_ = FileBuffer();
    CheckMemoryFor(asked_);
    buffer_ = FileBuffer(asked_);
  }
  return {end_ - asked_, {buffer_.Data(), asked_}};
}

BackwardReading::Outcome BackwardReading::Got(
    std::size_t count, const TakeBytes& take,
    const std::function<std::size_t(std::uint64_t, std::span<char>)>& readAt) {
  if (count < asked_) return Outcome::kChanged;  // it ends before the size that it had
  end_ -= asked_;
  handedOn_ += count;
  const bool atStart = end_ == 0;
  // Bytes that no longer read as they did are a change, which the file's stamp shows after.
  const auto readAfter = [&, after = end_ + count](std::span<char> into) {
    const std::size_t got = readAt(after, into);
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(got), into.end(), '\0');
  };
  return take({buffer_.Data(), count}, atStart, readAfter) && !atStart ? Outcome::kMore
                                                                       : Outcome::kDone;
}

bool ReadFromEndOnce(OpenedInput& file, const std::filesystem::path& path, const TakeBytes& take) {
  const auto readSome = [&](std::span<char> into) { return file.ReadSome(into); };
  // The whole content has no bytes after it to read again.
  const auto takeWhole = [&] {
    take(ReadStream(path, readSome).Bytes(), true, [](std::span<char>) {});
  };
  if (file.IsStream()) {
    takeWhole();
    return true;
  }
  const FileStamp before = file.Stamp();
  if (before.size == 0) {
    takeWhole();
    return file.Stamp() == before;
  }
  BackwardReading reading(before.size);
  for (bool first = true;; first = false) {
    const BackwardReading::Chunk chunk = reading.Next();
    const std::size_t count = file.ReadAt(chunk.offset, chunk.into);
    RunAfterReadHook();
    const BackwardReading::Outcome outcome = reading.Got(
        count, take,
        [&](std::uint64_t offset, std::span<char> into) { return file.ReadAt(offset, into); });
    if (outcome == BackwardReading::Outcome::kDone) break;
    if (outcome == BackwardReading::Outcome::kMore) continue;
    // A pseudo-file that reports more than it holds ends short at once, and stays the same.
    if (!first || !file.HoldsNoBlocks() || file.Stamp() != before) return false;
    takeWhole();
    break;
  }
  return file.Stamp() == before;
}

std::optional<EFOpenError> ReadSteadyFromEnd(const std::filesystem::path& path,
                                             const OpenInput& open, const TakeBytes& take,
                                             const std::function<void()>& restart) {
  return FailureOf(path, [&] {
    ReadUntilSteady(path, [&] {
      if (ReadFromEndOnce(*open(), path, take)) return true;
      restart();
      return false;
    });
  });
}
