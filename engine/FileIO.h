// Whole-file reading and atomic replacement: each platform's backend opens, reads and replaces
// files its own way, and the steps that they share (the buffers, reading to the end or to a known
// size, the retries of a file that changes) are implemented once, in FileIO.cpp.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <utility>

#include "engine/FileError.h"

// One block of memory for a file's bytes, allocated the platform's way. The constructor raises
// std::bad_alloc when the memory cannot be had.
class FileBuffer {
 public:
  FileBuffer() = default;
  explicit FileBuffer(std::size_t capacity);
  ~FileBuffer();
  FileBuffer(FileBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), capacity_(std::exchange(other.capacity_, 0)) {}
  FileBuffer& operator=(FileBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    return *this;
  }

  char* Data() const { return data_; }
  std::size_t Capacity() const { return capacity_; }

 private:
  char* data_ = nullptr;
  std::size_t capacity_ = 0;
};

// A file's bytes, held in one buffer.
class FileContent {
 public:
  FileContent() = default;
  FileContent(FileBuffer buffer, std::size_t size) : buffer_(std::move(buffer)), size_(size) {}
  std::span<const char> Bytes() const { return {buffer_.Data(), size_}; }

 private:
  FileBuffer buffer_;
  std::size_t size_ = 0;
};

// Reads the whole file with a shared read-only open: as many bytes as it reports, or as far as it
// goes for a pseudo-file that reports none. A file that changes while it is read is read again.
// Raises FileFailure on any failure, out of memory and a file that keeps changing included.
FileContent ReadWholeFile(const std::filesystem::path& fileName);

// Reads all of standard input to its end. Raises FileFailure naming shownName when it cannot be
// read, or when memory runs out.
FileContent ReadStandardInput(const std::filesystem::path& shownName);

// Reads some bytes into the span and returns how many; 0 at the end of the file.
using ReadSome = std::function<std::size_t(std::span<char>)>;

// For the platforms' whole reads: reads until readSome gives 0 and keeps every byte read, the
// buffer growing as they come; for pipes, and for pseudo-files, which report a size of 0. Raises
// FileFailure naming the file when memory runs out.
FileContent ReadStream(const std::filesystem::path& fileName, const ReadSome& readSome);

// For the platforms' whole reads of a file that reported its size: its bytes, or nothing when it
// held other than that many, as a read that ends short or bytes past the size mean that it
// changed. Raises FileFailure naming the file when memory runs out.
std::optional<FileContent> ReadExactly(const std::filesystem::path& fileName, std::size_t size,
                                       const ReadSome& readSome);

// What tells that a file changed between two status calls (fstat, GetFileInformationByHandle).
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t changeTime = 0;  // in the platform's units
  bool operator==(const FileStamp&) const = default;
};

// How long after its last change a file may still change with no sign in its stamp. A write
// through a shared mapping moves the change time only when it makes a clean page dirty, so a page
// stays writable unseen until the system writes it back. A file whose change time is this recent,
// or ahead of the clock, is read a second time and the bytes compared; one older is read once and
// trusted to its stamp. Each platform's, never less than kLeastUnsettledWindow, and
// std::chrono::seconds::max() where the system sets no bound; read from the system once.
std::chrono::seconds UnsettledWindow();
inline constexpr std::chrono::seconds kLeastUnsettledWindow{60};

// Whether the stamp's change time lies within UnsettledWindow() of now, or ahead of it. The one
// place for that rule.
bool ChangedRecently(const FileStamp& stamp);

// What a reading of a file proves, by the stamps taken before and after it.
enum class Steadiness {
  kChanged,    // the file changed: read it again
  kSteady,     // it held still: the bytes read are its bytes
  kUnsettled,  // the same stamps, but changed too recently for them to prove anything: read it
               // a second time and compare the bytes
};

// Decides what a reading proves; every read of a file, whole, from its end or batched, asks it.
Steadiness SteadinessOf(const FileStamp& before, const FileStamp& after);

// The clock that change times follow, in the stamps' units, and how many of those make a second:
// each platform's.
std::int64_t StampClockNow();
std::int64_t StampTicksPerSecond();

// Reads at the offset until the span is full or the file ends, and returns the count.
using ReadAt = std::function<std::size_t(std::uint64_t offset, std::span<char> into)>;

// Reads the file again from its start and returns whether it holds these bytes once more, and no
// more; for a file that changed too recently for its stamp to be trusted. Raises FileFailure
// naming the file when the memory to compare in cannot be had.
bool ReadsTheSameAgain(const std::filesystem::path& fileName, std::span<const char> bytes,
                       const ReadAt& readAt);

// Runs readOnce, which reads the file from the start and returns whether it stayed the same
// throughout (by SteadinessOf, and a second reading where that says so), until it does. Raises
// FileFailure of the kChangedWhileRead kind when it keeps changing.
void ReadUntilSteady(const std::filesystem::path& fileName, const std::function<bool()>& readOnce);

// Writes the bytes to a new file beside the target, flushes it and renames it over the target.
// Raises FileFailure of the kCreate step when the target cannot be replaced (a read-only target
// included) and of the kWrite step when writing fails; on either, the old target stays as it was.
// Where a save that was killed can leave its temporary file behind, a successful save removes it.
void ReplaceFileContents(const std::filesystem::path& fileName, std::span<const char> bytes);
