// Running out of memory while a file is read, as that file's FileFailure.
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include "engine/FileError.h"

template <typename Read>
auto WithMemoryError(const std::filesystem::path& fileName, const Read& read) {
  std::optional<decltype(read())> result;
  if (std::optional<FileError> error = FailureOf(fileName, [&] { result.emplace(read()); }))
    throw FileFailure(std::move(*error));
  return std::move(*result);
}
