#include "engine/common/StreamReading.h"

#include <algorithm>
#include <limits>
#include <new>

#include "engine/Memory.h"
#include "engine/Testing.h"
#include "engine/common/MemoryError.h"

namespace {

// The least a buffer grows by, so that a pseudo-file that reports nothing takes few reads.
constexpr std::size_t kGrowthStep = 4096;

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
