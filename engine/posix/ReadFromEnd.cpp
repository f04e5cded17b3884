#include "engine/ReadFromEnd.h"

#include "engine/posix/BatchedReads.h"
#include "engine/posix/FileReads.h"

void ReadFilesFromEnd(std::span<const FileToRead> files, std::size_t memoryBudget,
                      FromEndConsumer& consumer) {
  if (ReadFilesBatched(files, memoryBudget, consumer)) return;
  for (std::size_t index = 0; index < files.size(); ++index)
    ReadWithPlainCalls(index, files[index], consumer);
}
