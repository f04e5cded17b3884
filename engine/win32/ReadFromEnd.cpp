#include "engine/ReadFromEnd.h"

#include <memory>
#include <string_view>

#include "engine/common/BackwardReading.h"
#include "engine/win32/FolderHandle.h"
#include "engine/win32/InputFile.h"
#include "engine/win32/PlainInput.h"

namespace {

// A walked file from the folder that listed it, any other by its path.
std::unique_ptr<PlainInput> OpenToRead(const FileToRead& file) {
  if (!file.folder) return std::make_unique<PlainInput>(file.path);
  const std::wstring_view name = std::wstring_view(file.path).substr(file.nameStart);
  return std::make_unique<PlainInput>(
      file.path, OpenInputFileIn(file.folder->SystemHandle().folder.get(), name, file.listedRegular,
                                 file.id, file.path));
}

}  // namespace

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
        index, path, [&] { return OpenToRead(files[index]); }, consumer);
  }
}
