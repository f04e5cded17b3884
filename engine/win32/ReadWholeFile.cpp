#include <memory>

#include "engine/FileIO.h"
#include "engine/common/WholeReading.h"
#include "engine/win32/PlainInput.h"

// The window's read, named by its path.
FileResult<FileContent> ReadWholeFile(const std::filesystem::path& fileName) {
  return ResultOf(fileName, [&] {
    return ReadWholeSteadily(fileName, [&] { return std::make_unique<PlainInput>(fileName); });
  });
}
