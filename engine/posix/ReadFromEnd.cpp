#include "engine/ReadFromEnd.h"

#include "engine/posix/BatchedReads.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/IoRing.h"

struct FromEndReadings::Kept {
  std::unique_ptr<IoRing> ring;
};

FromEndReadings::FromEndReadings() : kept_(std::make_unique<Kept>()) {}
FromEndReadings::~FromEndReadings() = default;

void FromEndReadings::Read(std::span<const FileToRead> files, std::size_t memoryBudget,
                           FromEndConsumer& consumer) {
  if (ReadFilesBatched(files, memoryBudget, consumer, kept_->ring)) return;
  for (std::size_t index = 0; index < files.size(); ++index)
    ReadWithPlainCalls(index, files[index], consumer);
}
