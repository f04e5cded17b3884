#include "engine/common/WholeReading.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/FileError.h"
#include "engine/common/Steadiness.h"
#include "engine/common/StreamReading.h"

namespace {

// One reading of the whole file: its bytes, or nothing when it changed meanwhile.
std::optional<FileContent> ReadWholeOnce(const std::filesystem::path& fileName, OpenedInput& file) {
  const FileStamp before = file.Stamp();
  // Read at offsets, so that the file position stays at the start for a pseudo-file's stream.
  std::uint64_t offset = 0;
  const auto readOn = [&](std::span<char> into) {
    const std::size_t count = file.ReadAt(offset, into);
    offset += count;
    return count;
  };
  const auto readSome = [&](std::span<char> into) { return file.ReadSome(into); };
  // Pipes and pseudo-files report a size of 0 and are read as far as they go; their bytes are
  // those of the moment, which a second reading would not match.
  if (file.IsStream() || before.size == 0) {
    FileContent content = ReadStream(fileName, readSome);
    if (SteadinessOf(before, file.Stamp()) == Steadiness::kChanged) return std::nullopt;
    return content;
  }
  // A file larger than the address space cannot be held in memory.
  if (before.size > static_cast<std::uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
    throw FileFailure(OutOfMemoryError(fileName));
  std::optional<FileContent> content =
      ReadExactly(fileName, static_cast<std::size_t>(before.size), readOn);
  const Steadiness steadiness = SteadinessOf(before, file.Stamp());
  // A pseudo-file that reports more than it holds ends short, and stays the same.
  if (!content && steadiness != Steadiness::kChanged && file.HoldsNoBlocks())
    return ReadStream(fileName, readSome);
  if (!content || steadiness == Steadiness::kChanged) return std::nullopt;
  if (steadiness == Steadiness::kSteady) return content;
  const bool same = ReadsTheSameAgain(
      fileName, content->Bytes(),
      [&](std::uint64_t at, std::span<char> into) { return file.ReadAt(at, into); });
  if (!same || file.Stamp() != before) return std::nullopt;
  return content;
}

}  // namespace

FileContent ReadWholeSteadily(const std::filesystem::path& fileName, const OpenInput& open) {
  std::optional<FileContent> content;
  ReadUntilSteady(fileName, [&] {
    content.reset();  // before the next buffer, which is checked for alone
    const std::unique_ptr<OpenedInput> file = open();
    content = ReadWholeOnce(fileName, *file);
    return content.has_value();
  });
  return std::move(*content);
}
