#include "cli/FolderWalk.h"

#include <algorithm>
#include <string_view>

#include "classlib/FolderListing.h"

namespace fs = std::filesystem;

namespace {

// Reads the path's own characters: no conversion for each entry of a large folder.
bool EndsInOgf(const fs::path& path) {
  constexpr std::string_view kSuffix = ".ogf";
  const fs::path::string_type& text = path.native();
  if (text.size() < kSuffix.size()) return false;
  const auto lower = [](fs::path::value_type c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::equal(kSuffix.begin(), kSuffix.end(), text.end() - kSuffix.size(),
                    [&](char wanted, fs::path::value_type c) { return wanted == lower(c); });
}

// Takes one folder's .ogf files into found and its own subfolders into pending.
void ListFolder(const fs::path& folder, std::vector<fs::path>& found,
                std::vector<fs::path>& pending, const ErrorHandler& onError) {
  try {
    for (FolderEntry& entry : FolderEntries(folder)) {
      if (entry.kind == FolderEntry::Kind::Folder) {
        pending.push_back(std::move(entry.path));
      } else if (entry.kind == FolderEntry::Kind::File && EndsInOgf(entry.path)) {
        found.push_back(std::move(entry.path));
      }
    }
  } catch (const EFOpenError& error) {
    onError(folder, error);
  }
}

}  // namespace

std::vector<fs::path> FindOgfFiles(const fs::path& folder, const ErrorHandler& onError) {
  std::vector<fs::path> found;
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path next = std::move(pending.back());
    pending.pop_back();
    ListFolder(next, found, pending, onError);
  }
  // std::string compares its bytes as unsigned.
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return PathText(a) < PathText(b); });
  return found;
}
