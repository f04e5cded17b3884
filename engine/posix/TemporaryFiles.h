// Where and under which names a save writes its file before it renames it over the list, and the
// cleaning up after saves that were killed before the rename.
#pragma once

#include <filesystem>

// The folder that holds the target, and so its temporary files: "." for a name without one.
std::filesystem::path FolderOf(const std::filesystem::path& target);

// A name beside the target that marks the file as a save's own and hides it:
// ".<target's name>.<number>".
std::filesystem::path TemporaryName(const std::filesystem::path& target, unsigned number);

// Takes the lock that a save holds on its temporary file while it writes. False when another
// holds it; true also where the file system has no locks, as nothing can take it there either.
bool LockTemporaryFile(int fd);

// Removes the temporary files of the target's saves whose lock can be taken: their writer is gone.
// Leaves every other file alone, and is silent about what it cannot remove.
void RemoveLeftovers(const std::filesystem::path& target);
