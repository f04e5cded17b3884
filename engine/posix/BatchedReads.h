// Reading files from their end through io_uring: the calls of many files in one system call.
#pragma once

#include <memory>
#include <span>

#include "engine/ReadFromEnd.h"
#include "engine/posix/IoRing.h"

// Reads the files as ReadFilesFromEnd does, with the same refusals, errors and memory, many files
// at a time, within the memory budget: a file that is done makes room for the next. What the ring
// cannot do (a file refused for want of descriptors, a file that changed, a pipe, a ring that fails
// midway) plain calls do. Returns false, having read nothing, where io_uring cannot be had, or is
// not worth setting up for so few files. ring: one kept from an earlier call, used where it fits;
// it is kept for the next only while descriptors are plentiful.
bool ReadFilesBatched(std::span<const FileToRead> files, std::size_t memoryBudget,
                      FromEndConsumer& consumer, std::unique_ptr<IoRing>& ring);
