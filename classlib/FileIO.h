// Whole-file reading and atomic replacement; each platform has its own implementation.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>

// A file's bytes, held in one buffer.
class FileContent {
 public:
  FileContent() = default;
  FileContent(std::unique_ptr<char[]> bytes, std::size_t size)
      : bytes_(std::move(bytes)), size_(size) {}
  std::span<const char> Bytes() const { return {bytes_.get(), size_}; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_ = 0;
};

// Reads the whole file with a shared read-only open. Raises EFOpenError on any failure.
FileContent ReadWholeFile(const std::filesystem::path& fileName);

// Writes the bytes to a temporary file beside the target, flushes it and renames it over the
// target. Raises EFCreateError when the file cannot be created (a read-only target included) and
// EWriteError when writing fails; on either, the old target stays as it was.
void ReplaceFileContents(const std::filesystem::path& fileName, std::span<const char> bytes);
