#include "classlib/FileIO.h"

#include <algorithm>
#include <limits>
#include <new>

#include "classlib/SysUtils.h"

namespace {

FileBuffer Allocate(std::size_t capacity) {
  CheckMemoryFor(capacity);
  return FileBuffer(capacity);
}

// A larger buffer that starts with the first size bytes of the old one.
FileBuffer Grow(const FileBuffer& old, std::size_t size, std::size_t needed) {
  FileBuffer grown = Allocate(std::max(needed, 2 * old.Capacity()));
  std::copy_n(old.Data(), size, grown.Data());
  return grown;
}

FileContent ReadUntilEnd(std::size_t sizeHint, const ReadSome& readSome) {
  if (sizeHint == std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
  // A byte of room past the reported size lets a read that meets the end say so.
  FileBuffer buffer = Allocate(sizeHint + 1);
  std::size_t size = 0;
  while (true) {
    if (size < buffer.Capacity()) {
      const std::size_t room = buffer.Capacity() - size;
      const std::size_t got = readSome({buffer.Data() + size, room});
      size += got;
      // A file's read stops short only at its end, and one that ends at the size it reported
      // needs no further read to tell. Pseudo-files report nothing or more than they hold, so
      // they read on until a read gives nothing.
      if (got == 0 || (got < room && size == sizeHint)) break;
      continue;
    }
    // The buffer is full: one more read tells the end of the file from bytes beyond the size
    // that it reported.
    char more[4096];
    const std::size_t got = readSome(more);
    if (got == 0) break;
    buffer = Grow(buffer, size, size + got);
    std::copy_n(more, got, buffer.Data() + size);
    size += got;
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
