#include "engine/common/BackwardReading.h"

#include <algorithm>
#include <cstring>

#include "engine/Memory.h"
#include "engine/Testing.h"
#include "engine/common/StreamReading.h"

namespace {

// The first read (kFirstChunk) is one page, enough for a small block, as every page read costs,
// even in a hole of a sparse file; later ones double what was read, up to the largest, which is
// small enough that the scan finds the bytes still in the processor's cache.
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
    std::size_t count, const ScanChunk& scan,
    const std::function<std::size_t(std::uint64_t, std::span<char>)>& readAt) {
  if (count < asked_) return Outcome::kChanged;  // it ends before the size that it had
  end_ -= asked_;
  handedOn_ += count;
  const bool atStart = end_ == 0;
  // Bytes that no longer read as they did are a change, which the file's stamp shows after.
  const auto readFollowing = [&, after = end_ + count](std::span<char> into) {
    const std::size_t got = readAt(after, into);
    std::fill(into.begin() + static_cast<std::ptrdiff_t>(got), into.end(), '\0');
  };
  return scan({buffer_.Data(), count}, atStart, readFollowing) && !atStart ? Outcome::kMore
                                                                           : Outcome::kDone;
}

namespace {

// Reads the file from its end with plain calls as far as scan wants. Where the file changed
// recently, digest adds every byte that scan saw, those read again for it included.
Steadiness ReadFromEndOnce(OpenedInput& file, const std::filesystem::path& path,
                           const ScanChunk& scan, ByteDigest& digest) {
  const auto readSome = [&](std::span<char> into) { return file.ReadSome(into); };
  // The whole content has no bytes after it to read again.
  const auto takeWhole = [&] {
    scan(ReadStream(path, readSome).Bytes(), true, [](std::span<char>) {});
  };
  if (file.IsStream()) {
    takeWhole();
    return Steadiness::kSteady;
  }
  const FileStamp before = file.Stamp();
  // A pseudo-file's bytes are those of the moment, which a second reading would not match.
  const auto steadiness = [&] {
    return SteadinessOf(before, file.Stamp()) == Steadiness::kChanged ? Steadiness::kChanged
                                                                      : Steadiness::kSteady;
  };
  if (before.size == 0) {
    takeWhole();
    return steadiness();
  }
  const bool unsettled = ChangedRecently(before);
  const ScanChunk digesting = unsettled ? Digesting(scan, digest) : ScanChunk();
  const auto readAt = [&](std::uint64_t offset, std::span<char> into) {
    return file.ReadAt(offset, into);
  };
  BackwardReading reading(before.size);
  for (bool first = true;; first = false) {
    const BackwardReading::Chunk chunk = reading.Next();
    const std::size_t count = file.ReadAt(chunk.offset, chunk.into);
    RunAfterReadHook();
    const BackwardReading::Outcome outcome =
        reading.Got(count, unsettled ? digesting : scan, readAt);
    if (outcome == BackwardReading::Outcome::kDone) break;
    if (outcome == BackwardReading::Outcome::kMore) continue;
    // A pseudo-file that reports more than it holds ends short at once, and stays the same.
    if (!first || !file.HoldsNoBlocks() || file.Stamp() != before) return Steadiness::kChanged;
    takeWhole();
    return steadiness();
  }
  return SteadinessOf(before, file.Stamp());
}

}  // namespace

void ByteDigest::Add(std::span<const char> bytes) {
  Mix(bytes.size());
  std::size_t at = 0;
  for (; bytes.size() - at >= sizeof(std::uint64_t); at += sizeof(std::uint64_t)) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    Mix(word);
  }
  std::uint64_t tail = 0;
  if (at < bytes.size()) std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
  Mix(tail);
}

ScanChunk Digesting(const ScanChunk& scan, ByteDigest& digest) {
  return [&scan, &digest](std::span<const char> bytes, bool atStart,
                          const ReadFollowing& readFollowing) {
    digest.Add(bytes);
    return scan(bytes, atStart, [&](std::span<char> into) {
      readFollowing(into);
      digest.Add(into);
    });
  };
}

std::optional<FileError> ReadSteadyFromEnd(const std::filesystem::path& path, const OpenInput& open,
                                           const ScanChunk& scan,
                                           const std::function<void()>& restart) {
  return FailureOf(path, [&] {
    ReadUntilSteady(path, [&] {
      const std::unique_ptr<OpenedInput> file = open();
      ByteDigest first;
      Steadiness found = ReadFromEndOnce(*file, path, scan, first);
      if (found == Steadiness::kUnsettled) {
        restart();
        ByteDigest second;
        found = ReadFromEndOnce(*file, path, scan, second);
        if (found != Steadiness::kChanged && second != first) found = Steadiness::kChanged;
      }
      if (found != Steadiness::kChanged) return true;
      restart();
      return false;
    });
  });
}

void ReadPlainlyFromEnd(std::size_t index, const std::filesystem::path& path, const OpenInput& open,
                        FromEndConsumer& consumer) {
  const std::optional<FileError> error = ReadSteadyFromEnd(
      path, open,
      [&](std::span<const char> bytes, bool atStart, const ReadFollowing& readFollowing) {
        return consumer.ScanChunk(index, bytes, atStart, readFollowing);
      },
      [&] { consumer.Restart(index); });
  consumer.Ended(index, error ? &*error : nullptr);
}
