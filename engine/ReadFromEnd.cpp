/*
 * Serves one call with a temporary FromEndReadings, destroyed when it returns.
 */
#include "engine/ReadFromEnd.h"

void ReadFilesFromEnd(std::span<const FileToRead> files, std::size_t memoryBudget,
                      FromEndConsumer& consumer) {
  FromEndReadings().Read(files, memoryBudget, consumer);
}
