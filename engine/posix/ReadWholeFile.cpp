#include <unistd.h>

#include <optional>

#include "engine/FileIO.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/InputFile.h"

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  std::optional<FileContent> content;
  ReadUntilSteady(fileName, [&] {
    content.reset();  // before the next buffer, which is checked for alone
    const InputFile file = OpenInputFile(fileName);
    const FileStamp before = StampOf(file.status);
    const auto readSome = [&](std::span<char> into) {
      return ReadSomeOf(file.descriptor.Get(), into, fileName);
    };
    // Pseudo-files report a size of 0 and are read as far as they go.
    if (before.size == 0) {
      content = ReadStream(fileName, readSome);
      return CurrentStamp(file, fileName) == before;
    }
    content = ReadExactly(fileName, static_cast<std::size_t>(before.size), readSome);
    const bool steady = CurrentStamp(file, fileName) == before;
    // A pseudo-file that reports more than it holds ends short, and stays the same.
    if (!content && steady && file.status.st_blocks == 0 &&
        ::lseek(file.descriptor.Get(), 0, SEEK_SET) == 0) {
      content = ReadStream(fileName, readSome);
      return true;
    }
    if (!content || !steady) return false;
    if (!ChangedRecently(before)) return true;
    return ReadsTheSameAgain(fileName, content->Bytes(),
                             [&](std::uint64_t offset, std::span<char> into) {
                               return ReadAllAt(file.descriptor.Get(), offset, into, fileName);
                             }) &&
           CurrentStamp(file, fileName) == before;
  });
  return std::move(*content);
}
