// One folder's entries as the system lists them, with the kinds that a walk needs.
#pragma once

#include <filesystem>
#include <vector>

struct FolderEntry {
  enum class Kind {
    Folder,  // a folder of its own, which a walk may enter
    File,    // a regular file, or a link to one
    Other,   // a link to a folder, a junction, a device, a link that leads nowhere, ...
  };
  std::filesystem::path path;  // the folder as given joined with the entry's name
  Kind kind;
};

// The folder's entries but "." and "..", in the system's order, named in the system's own form.
// No path length limit applies. Raises EFOpenError naming the folder, with the system's reason,
// when the folder cannot be listed.
std::vector<FolderEntry> FolderEntries(const std::filesystem::path& folder);
