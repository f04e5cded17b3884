#include <memory>

#include "engine/FileIO.h"
#include "engine/common/WholeReading.h"
#include "engine/posix/PlainInput.h"

// The window's read: regular files only, named by their path.
FileResult<FileContent> ReadWholeFile(const std::filesystem::path& fileName) {
  return ResultOf(fileName, [&] {
    return ReadWholeSteadily(fileName, [&] {
      return std::make_unique<PlainInput>(fileName, InputKinds{}, std::nullopt);
    });
  });
}
