/*
 * Hands files to a consumer from their ends: ReadFilesBatched is tried first, and only when it
 * returns false is each file opened and read in turn, with its size from the opening's status.
 */
#include "classlib/ReadFromEnd.h"

#include "classlib/common/BackwardReading.h"
#include "classlib/posix/BatchedReads.h"
#include "classlib/posix/FileReads.h"
#include "classlib/posix/InputFile.h"

void ReadFilesFromEnd(std::span<const std::filesystem::path> files, FromEndConsumer& consumer) {
  if (ReadFilesBatched(files, consumer)) return;
  for (std::size_t index = 0; index < files.size(); ++index) {
    ReadAndEnd(index, files[index], consumer, [&] {
      const InputFile file = OpenInputFile(files[index]);
      ReadOpenedFile(index, files[index], file.descriptor.Get(),
                     static_cast<std::uint64_t>(file.status.st_size), consumer);
    });
  }
}
