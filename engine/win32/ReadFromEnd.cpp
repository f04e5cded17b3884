#include "engine/ReadFromEnd.h"

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/FileError.h"
#include "engine/common/BackwardReading.h"
#include "engine/common/WholeReading.h"
#include "engine/win32/FileReads.h"
#include "engine/win32/FolderHandle.h"
#include "engine/win32/InputFile.h"

namespace {

// A walked file from the folder that listed it, any other by its path.
UniqueHandle OpenToRead(const FileToRead& file, const std::filesystem::path& path) {
  if (!file.folder) return OpenInputFile(path);
  const std::wstring_view name = std::wstring_view(file.path).substr(file.nameStart);
  return OpenInputFileIn(file.folder->SystemHandle().folder.get(), name, file.listedRegular,
                         file.id, path);
}

class WindowsInput : public OpenedInput {
 public:
  explicit WindowsInput(const std::filesystem::path& path)
      : path_(path), file_(OpenInputFile(path)) {}
  WindowsInput(const FileToRead& file, const std::filesystem::path& path)
      : path_(path), file_(OpenToRead(file, path)) {}

  // Only files on a disk are opened.
  bool IsStream() const override { return false; }
  bool HoldsNoBlocks() const override { return false; }
  FileStamp Stamp() override { return CurrentStamp(file_.get(), path_); }

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    return ReadAllAt(file_.get(), offset, into, path_);
  }

  std::size_t ReadSome(std::span<char> into) override {
    return ReadFileOnce(file_.get(), into, nullptr, path_);
  }

 private:
  const std::filesystem::path& path_;
  UniqueHandle file_;
};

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
    const std::optional<FileError> error = ReadSteadyFromEnd(
        path, [&] { return std::make_unique<WindowsInput>(files[index], path); },
        [&](std::span<const char> bytes, bool atStart, const ReadFollowing& readFollowing) {
          return consumer.ScanChunk(index, bytes, atStart, readFollowing);
        },
        [&] { consumer.Restart(index); });
    consumer.Ended(index, error ? &*error : nullptr);
  }
}

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  return ReadWholeSteadily(fileName, [&] { return std::make_unique<WindowsInput>(fileName); });
}
