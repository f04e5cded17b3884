/*
 * Lists a folder's direct entries as files, folders or others, and raises EFOpenError when the
 * iteration itself fails.
 */
#include "classlib/FolderListing.h"

#include "classlib/SysUtils.h"

namespace fs = std::filesystem;

std::vector<FolderEntry> FolderEntries(const fs::path& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code gone;  // an entry that vanished meanwhile is simply not there
    FolderEntry::Kind kind = FolderEntry::Kind::Other;
    // Links come first because the other two tests follow them: a link to a file counts as File,
    // while one to a folder stays Other.
    if (entry->is_symlink(gone)) {
      if (entry->is_regular_file(gone)) kind = FolderEntry::Kind::File;
    } else if (entry->is_directory(gone)) {
      kind = FolderEntry::Kind::Folder;
    } else if (entry->is_regular_file(gone)) {
      kind = FolderEntry::Kind::File;
    }
    entries.push_back({entry->path(), kind});
  }
  if (error) throw EFOpenError(folder, error.message());
  return entries;
}
