/*
 * Hands the files to the batched reader kept between calls; when that returns false, reads each in
 * turn with plain calls, under its index in the span.
 */
#include "engine/ReadFromEnd.h"

#include "engine/posix/BatchedReads.h"
#include "engine/posix/FileReads.h"

struct FromEndReadings::Kept {
  BatchedReadings batched;
};

FromEndReadings::FromEndReadings() : kept_(std::make_unique<Kept>()) {}
// Defaulted here, where Kept is a complete type that can be deleted.
FromEndReadings::~FromEndReadings() = default;

void FromEndReadings::Read(std::span<const FileToRead> files, std::size_t memoryBudget,
                           FromEndConsumer& consumer) {
  if (kept_->batched.Read(files, memoryBudget, consumer)) return;
  for (std::size_t index = 0; index < files.size(); ++index)
    ReadWithPlainCalls(index, files[index], consumer);
}
