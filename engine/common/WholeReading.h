// Reading a whole file, the same on every platform over each one's OpenedInput.
#pragma once

#include <filesystem>

#include "engine/FileIO.h"
#include "engine/common/BackwardReading.h"

// Reads the file that open opens whole, until it stays the same throughout a reading, as
// ReadWholeFile promises.
FileContent ReadWholeSteadily(const std::filesystem::path& fileName, const OpenInput& open);
