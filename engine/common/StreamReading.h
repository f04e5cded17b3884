// How the backends read a whole file into one buffer: as far as it goes, or to the size it
// reported.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "engine/FileIO.h"

// Reads some bytes into the span and returns how many; 0 at the end of the file.
using ReadSome = std::function<std::size_t(std::span<char>)>;

// Reads until readSome gives 0 and keeps every byte read, the buffer growing as they come; for
// pipes, and for pseudo-files, which report a size of 0. Raises FileFailure naming the file when
// memory runs out.
FileContent ReadStream(const std::filesystem::path& fileName, const ReadSome& readSome);

// The bytes of a file that reported its size, or nothing when it held other than that many, as a
// read that ends short or bytes past the size mean that it changed. Raises FileFailure naming the
// file when memory runs out.
std::optional<FileContent> ReadExactly(const std::filesystem::path& fileName, std::size_t size,
                                       const ReadSome& readSome);
