#include "engine/ReadFromEnd.h"

#include <memory>

#include "engine/common/BackwardReading.h"
#include "engine/win32/PlainInput.h"

// Nothing is set up for many files: each is read with plain calls.
struct FromEndReadings::Kept {};

FromEndReadings::FromEndReadings() : kept_(std::make_unique<Kept>()) {}
FromEndReadings::~FromEndReadings() = default;

// One file at a time: the budget for files read at once has nothing to bound.
void FromEndReadings::Read(std::span<const FileToRead> files, std::size_t /*memoryBudget*/,
                           FromEndConsumer& consumer) {
  for (std::size_t index = 0; index < files.size(); ++index) {
    const std::filesystem::path& path = files[index].path;
    ReadPlainlyFromEnd(
        index, path, [&] { return std::make_unique<PlainInput>(path); }, consumer);
  }
}
