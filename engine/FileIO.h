// What the programs and the rooms above read and write whole: a file read with a shared
// read-only open, standard input, and the atomic replace. Each platform's backend does them its
// own way over the steps in common/.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "engine/FileError.h"
#include "engine/FileResult.h"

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
// Hands the error of any failure instead, out of memory and a file that keeps changing included.
FileResult<FileContent> ReadWholeFile(const std::filesystem::path& fileName);

// Reads all of standard input to its end. Hands an error naming shownName instead when it cannot
// be read, or when memory runs out.
FileResult<FileContent> ReadStandardInput(const std::filesystem::path& shownName);

// Writes the bytes to a new file beside the target, flushes it and renames it over the target.
// Returns an error of the kCreate step when the target cannot be replaced (a read-only target and
// running out of memory included) and of the kWrite step when writing fails; on either, the old
// target stays as it was.
// Where a save that was killed can leave its temporary file behind, a successful save removes it.
std::optional<FileError> ReplaceFileContents(const std::filesystem::path& fileName,
                                             std::span<const char> bytes);
