#include "classlib/FileIO.h"

#include <algorithm>
#include <limits>
#include <new>

#include "classlib/SysUtils.h"

namespace {

// The least a buffer grows by, so that a pseudo-file that reports nothing takes few reads.
constexpr std::size_t kGrowthStep = 4096;

FileBuffer Allocate(std::size_t capacity) {
  CheckMemoryFor(capacity);
  return FileBuffer(capacity);
}

FileContent ReadUntilEnd(std::size_t sizeHint, const ReadSome& readSome) {
  if (sizeHint == std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
  // A byte of room past the reported size lets a read that meets the end say so.
  FileBuffer buffer = Allocate(sizeHint + 1);
  std::size_t size = 0;
  while (true) {
    if (size == buffer.Capacity()) {  // the file holds more than it reported
      if (buffer.Capacity() > std::numeric_limits<std::size_t>::max() / 2) throw std::bad_alloc();
      FileBuffer grown = Allocate(std::max(2 * buffer.Capacity(), kGrowthStep));
      std::copy_n(buffer.Data(), size, grown.Data());
      buffer = std::move(grown);
    }
    const std::size_t room = buffer.Capacity() - size;
    const std::size_t got = readSome({buffer.Data() + size, room});
    size += got;
    // A file's read stops short only at its end, and one that ends at the size it reported
    // needs no further read to tell. Pseudo-files report nothing or more than they hold, so
    // they read on until a read gives nothing.
    if (got == 0 || (got < room && size == sizeHint)) break;
  }
  return FileContent(std::move(buffer), size);
}

}  // namespace

FileContent ReadToEnd(const std::filesystem::path& fileName, std::size_t sizeHint,
                      const ReadSome& readSome) {
  try {
    return ReadUntilEnd(sizeHint, readSome);
  } catch (const std::bad_alloc&) {
    throw EFOpenError(fileName, SysErrorMessage(OutOfMemoryErrorCode()));
  }
}
