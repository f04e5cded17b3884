// The files that a folder given with -r stands for.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

#include "engine/FileError.h"
#include "engine/ReadFromEnd.h"

// Takes each file found, as soon as it is found.
using FoundFileHandler = std::function<void(FileToRead file)>;
// Takes a folder that could not be listed and the error that says why.
using ErrorHandler =
    std::function<void(const std::filesystem::path& folder, const FileError& error)>;

// Folders that a walk holds open at once where descriptors are plentiful.
inline constexpr std::size_t kWalkOpenFolders = 17;

// Hands onFile the regular files at any depth under the folder whose names end in ".ogf" in any
// letter case: the folder as given joined with what the walk found, in the system's own form (an
// empty folder is the current one, and its files' paths are then relative). They come in the
// order of their shown text, byte by byte, one folder at a time, so that nothing waits for the
// whole tree. Symlinked folders and junctions are not entered, nor ever followed when a folder is
// swapped for one during the walk; symlinks to files are taken. Paths of any length, and trees of
// any depth, are walked, holding at most openAtOnce folders open (at least one, and two while a
// subfolder is opened from its parent), and fewer where opening one finds no descriptor to spare.
// Each file comes with the folder that listed it, held open while the file is. A folder that
// cannot be listed, or reached again once the walk comes back to it (another folder put in its
// place included), is handed to onError, in its place in that order, and the walk goes on.
void WalkOgfFiles(const std::filesystem::path& folder, const FoundFileHandler& onFile,
                  const ErrorHandler& onError, std::size_t openAtOnce = kWalkOpenFolders);
