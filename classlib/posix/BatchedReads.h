// Reading files from their end through io_uring: each step of many files in one system call.
#pragma once

#include <filesystem>
#include <span>

#include "classlib/ReadFromEnd.h"

// Reads the files as ReadFilesFromEnd does, with the same refusals and errors, a batch of files
// at a time. Returns false, having read nothing, where io_uring cannot be had.
bool ReadFilesBatched(std::span<const std::filesystem::path> files, FromEndConsumer& consumer);
