#include "classlib/common/BackwardReading.h"

#include <algorithm>
#include <new>
#include <optional>

#include "classlib/SysUtils.h"

namespace {

// The first read is one page, enough for a small block, as every page read costs, even in a hole
// of a sparse file; later ones double what was read, up to the largest.
constexpr std::size_t kFirstChunk = std::size_t{4} << 10;
constexpr std::size_t kLargestChunk = std::size_t{4} << 20;

}  // namespace

BackwardReading::Chunk BackwardReading::Next() {
  const std::uint64_t wanted = std::clamp<std::uint64_t>(handedOn_, kFirstChunk, kLargestChunk);
  asked_ = static_cast<std::size_t>(std::min(end_, wanted));
  if (buffer_.Capacity() < asked_) {
    buffer_ = FileBuffer();
    CheckMemoryFor(asked_);
    buffer_ = FileBuffer(asked_);
  }
  return {end_ - asked_, {buffer_.Data(), asked_}};
}

bool BackwardReading::Got(std::size_t count, FromEndConsumer& consumer) {
  // The first read finds where the file ends now. A later one that ends short finds the file
  // shrunk below the bytes handed on, which no longer follow what it could give.
  if (!firstRead_ && count < asked_) return false;
  firstRead_ = false;
  end_ -= asked_;
  handedOn_ += count;
  const bool atStart = end_ == 0;
  return consumer.Take(index_, {buffer_.Data(), count}, atStart) && !atStart;
}

void ReadOpenedFile(std::size_t index, const std::filesystem::path& path, std::uint64_t size,
                    const ReadAt& readAt, const ReadSome& readSome, FromEndConsumer& consumer) {
  if (size == 0) {
    const FileContent content = ReadToEnd(path, 0, readSome);
    consumer.Take(index, content.Bytes(), true);
    return;
  }
  BackwardReading reading(index, size);
  for (bool more = true; more;) {
    const BackwardReading::Chunk chunk = reading.Next();
    more = reading.Got(readAt(chunk.offset, chunk.into), consumer);
  }
}

EFOpenError OutOfMemoryError(const std::filesystem::path& path) {
  return EFOpenError(path, SysErrorMessage(OutOfMemoryErrorCode()));
}

void ReadAndEnd(std::size_t index, const std::filesystem::path& path, FromEndConsumer& consumer,
                const std::function<void()>& read) {
  std::optional<EFOpenError> error;
  try {
    read();
  } catch (const EFOpenError& failure) {
    error = failure;
  } catch (const std::bad_alloc&) {
    error = OutOfMemoryError(path);
  }
  consumer.Ended(index, error ? &*error : nullptr);
}
