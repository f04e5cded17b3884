// Finds the block of names that closes a file.
#pragma once

#include <filesystem>
#include <span>

#include "classlib/Classes.h"

// Walks the content backwards from its end and appends every name that a zero byte precedes,
// last name first, until it meets an empty name. The last byte never starts a name. Raises
// std::bad_alloc when the names do not fit in memory.
void ScanTrailingNames(std::span<const char> content, TStringList& names);

// Reads the whole file and appends the names of its trailing block. Raises EFOpenError when the
// file cannot be opened or read, or when memory runs out.
void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names);
