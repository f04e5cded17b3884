#include "engine/ReadFromEnd.h"

#include "engine/posix/BatchedReads.h"
#include "engine/posix/FileReads.h"

void ReadFilesFromEnd(std::span<const FileToRead> files, FromEndConsumer& consumer) {
  if (ReadFilesBatched(files, consumer)) return;
  for (std::size_t index = 0; index < files.size(); ++index)
    ReadWithPlainCalls(index, files[index], consumer);
}
