// Running out of memory while a file is read, as that file's FileFailure.
#pragma once

#include <filesystem>
#include <new>

#include "engine/FileError.h"

template <typename Read>
auto WithMemoryError(const std::filesystem::path& fileName, const Read& read) {
  try {
    return read();
  } catch (const std::bad_alloc&) {
    throw FileFailure(OutOfMemoryError(fileName));
  }
}
