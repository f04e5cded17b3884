#include "classlib/posix/InputFile.h"

#include <fcntl.h>

#include <cerrno>

#include "classlib/SysUtils.h"
#include "classlib/posix/FileReads.h"

InputFile OpenInputFile(const std::filesystem::path& fileName) {
  const auto fail = [&](int code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  InputFile file;
  // Refused before any open: even a non-blocking open of a FIFO wakes a writer that waits for a
  // reader, and the close then breaks its pipe.
  struct stat entry {};
  if (::stat(fileName.c_str(), &entry) != 0) throw fail(errno);
  if (const int refusal = RefusalOf(entry.st_mode)) throw fail(refusal);
  // Non-blocking, so that a file swapped for a FIFO or a device since cannot hold the open;
  // fstat then refuses it.
  file.descriptor =
      FileDescriptor(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!file.descriptor.Valid()) throw fail(errno);
  if (::fstat(file.descriptor.Get(), &file.status) != 0) throw fail(errno);
  if (const int refusal = RefusalOf(file.status.st_mode)) throw fail(refusal);
  return file;
}
