// Finds the block of names that closes a file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>

#include "classes/Classes.h"
#include "engine/FileError.h"
#include "engine/ReadFromEnd.h"
#include "names/BackwardScanner.h"
#include "names/NameRun.h"

// Walks the content backwards from its end and appends every name that a zero byte precedes,
// last name first, until it meets an empty name. The last byte never starts a name. Raises
// std::bad_alloc when the names do not fit in memory.
void ScanTrailingNames(std::span<const char> content, NameStore& names);
void ScanTrailingNames(std::span<const char> content, TStringList& names);

// Reads the whole file and appends the names of its trailing block. Raises EFOpenError when the
// file cannot be opened or read, or when memory runs out.
void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names);

// What reading one of many files gave: its names, or the error that stopped the reading.
struct FileNames {
  NameRun names;
  std::optional<FileError> error;
};
using FileNamesReport = std::function<void(std::size_t index, FileNames& result)>;

// For quenlarch-names: collects the names of each file and hands them, or the file's error, to
// report, one file after another in the order given; keep says whether the names' bytes are kept
// or only counted. The files read at once, with the names they hold until reported, stay within
// memoryBudget bytes, as ReadFilesFromEnd keeps them.
void CollectTrailingNamesOfFiles(std::span<const FileToRead> files, std::size_t memoryBudget,
                                 const FileNamesReport& report,
                                 NameRun::Keep keep = NameRun::Keep::kBytes);
// The same through readings that a program keeps from one group of files to the next.
void CollectTrailingNamesOfFiles(FromEndReadings& readings, std::span<const FileToRead> files,
                                 std::size_t memoryBudget, const FileNamesReport& report,
                                 NameRun::Keep keep);
