#include "cli/FolderWalk.h"

#include <algorithm>
#include <string_view>

namespace fs = std::filesystem;

namespace {

bool EndsInOgf(std::string_view name) {
  constexpr std::string_view kSuffix = ".ogf";
  if (name.size() < kSuffix.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [&](char wanted, char c) { return wanted == lower(c); });
}

// Takes one folder's .ogf files into found and its own subfolders into pending.
void ListFolder(const fs::path& folder, std::vector<InputFile>& found,
                std::vector<fs::path>& pending, const ErrorHandler& onError) {
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code gone;  // an entry that vanished meanwhile is simply not there
    if (entry->is_directory(gone) && !entry->is_symlink(gone)) {
      pending.push_back(entry->path());
    } else if (entry->is_regular_file(gone) && EndsInOgf(PathText(entry->path().filename()))) {
      found.push_back({PathText(entry->path()), entry->path()});
    }
  }
  if (error) onError(EFOpenError(folder, error.message()));
}

}  // namespace

std::vector<InputFile> FindOgfFiles(const fs::path& folder, const ErrorHandler& onError) {
  std::vector<InputFile> found;
  std::vector<fs::path> pending{folder};
  while (!pending.empty()) {
    const fs::path next = std::move(pending.back());
    pending.pop_back();
    ListFolder(next, found, pending, onError);
  }
  std::sort(found.begin(), found.end(),
            [](const InputFile& a, const InputFile& b) { return a.shownPath < b.shownPath; });
  return found;
}
