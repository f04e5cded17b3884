#include "cli/FolderWalk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/FolderListing.h"

namespace fs = std::filesystem;

namespace {

using Name = fs::path::string_type;
using Unit = Name::value_type;

// Reads the name's own characters: no conversion for each entry of a large folder.
bool EndsInOgf(const Name& name) {
  constexpr std::string_view kSuffix = ".ogf";
  if (name.size() < kSuffix.size()) return false;
  const auto lower = [](Unit c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return std::equal(kSuffix.begin(), kSuffix.end(), name.end() - kSuffix.size(),
                    [&](char wanted, Unit c) { return wanted == lower(c); });
}

// A unit's place in the order of the shown text's bytes: a byte compares as unsigned, and UTF-16
// compares as the code points that UTF-8 bytes order by (surrogates after the rest of the BMP).
unsigned Rank(Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    return static_cast<unsigned char>(unit);
  } else {
    const auto code = static_cast<unsigned>(unit);
    if (code >= 0xE000) return code - 0x800;
    return code >= 0xD800 ? code + 0x2000 : code;
  }
}

// The entry's unit at index in its full path's order: a folder's name goes on with the separator
// that joins what is in it; past the end, nothing (ranked first).
unsigned KeyAt(const FolderEntry& entry, std::size_t index) {
  if (index < entry.name.size()) return Rank(entry.name[index]) + 1;
  const bool separator = index == entry.name.size() && entry.kind == FolderEntry::Kind::kFolder;
  return separator ? Rank(fs::path::preferred_separator) + 1 : 0;
}

// Sorting each folder so gives the order of the whole paths byte by byte, as the paths in a folder
// share its prefix. Without the separator, a folder "a" would come before "a-x.ogf" and "a.ogf",
// though "a/b.ogf" comes after both.
bool Before(const FolderEntry& a, const FolderEntry& b) {
  const std::size_t common = std::min(a.name.size(), b.name.size());
  // The first unit that differs decides, or where the shorter name ends, its separator or its end.
  if constexpr (sizeof(Unit) == 1) {  // bytes rank as memcmp compares them
    if (const int order = std::memcmp(a.name.data(), b.name.data(), common); order != 0)
      return order < 0;
    return KeyAt(a, common) < KeyAt(b, common);
  } else {
    const auto differ = std::mismatch(a.name.begin(), a.name.begin() + common, b.name.begin());
    const auto index = static_cast<std::size_t>(differ.first - a.name.begin());
    return KeyAt(a, index) < KeyAt(b, index);
  }
}

// The folder's .ogf files and its own subfolders, in the order of their full paths.
std::vector<FolderEntry> WalkedEntries(const OpenFolder& folder) {
  std::vector<FolderEntry> entries = folder.Entries();
  std::erase_if(entries, [](const FolderEntry& entry) {
    if (entry.kind == FolderEntry::Kind::kFile) return !EndsInOgf(entry.name);
    return entry.kind != FolderEntry::Kind::kFolder;
  });
  std::sort(entries.begin(), entries.end(), Before);
  return entries;
}

// Folders held open at once on the way down, besides the top one. Those above them are opened
// again from the nearest open one when the walk comes back, so that a tree of any depth fits in
// any open-file limit. Each folder is opened from its parent and each file from its folder, never
// by a path, so that a folder or file swapped for a link, a junction or a mount point meanwhile is
// refused, not followed out of the tree: on Windows too, where its handle is checked once open.
constexpr std::size_t kOpenLevels = 16;

// One folder on the way down: its entries, taken in turn, and the folder itself while it is the
// top one or among the deepest. A file's path is the folder's prefix, the folder joined with
// nothing, and the file's name.
struct Level {
  std::shared_ptr<const OpenFolder> folder;  // nothing while closed
  fs::path path;
  std::vector<FolderEntry> entries;
  FolderEntry listed;  // as its parent listed it, to open it again as that folder; none for the top
  fs::path::string_type prefix = (path / "").native();
  std::size_t next = 0;
};

// Lets go of the folders between the top one and the deepest kOpenLevels; files found in them
// and not yet read still hold theirs.
void CloseSurplus(std::vector<Level>& levels) {
  for (std::size_t i = 1; i + kOpenLevels < levels.size(); ++i) levels[i].folder.reset();
}

// The folder of the level at index, opened again from the nearest open level above it if it was
// let go; those on the way are let go again unless they are among the deepest.
std::shared_ptr<const OpenFolder> FolderOf(std::vector<Level>& levels, std::size_t index) {
  std::size_t open = index;
  while (!levels[open].folder) --open;  // the top one is never let go
  for (std::size_t i = open + 1; i <= index; ++i) {
    levels[i].folder = std::make_shared<const OpenFolder>(*levels[i - 1].folder, levels[i].listed);
    if (i - 1 > 0 && i - 1 + kOpenLevels <= index) levels[i - 1].folder.reset();
  }
  return levels[index].folder;
}

// Opens and lists the folder that open gives, as the next level down; reports it when it fails.
template <typename Open>
void Enter(std::vector<Level>& levels, const fs::path& shown, const FolderEntry& listed,
           const Open& open, const ErrorHandler& onError) {
  try {
    auto folder = std::make_shared<const OpenFolder>(open());
    std::vector<FolderEntry> entries = WalkedEntries(*folder);
    levels.push_back({std::move(folder), shown, std::move(entries), listed});
    CloseSurplus(levels);
  } catch (const FileFailure& failure) {
    onError(shown, failure.Error());
  }
}

}  // namespace

void WalkOgfFiles(const fs::path& folder, const FoundFileHandler& onFile,
                  const ErrorHandler& onError) {
  std::vector<Level> levels;
  Enter(
      levels, folder, {}, [&] { return OpenFolder(folder); }, onError);
  while (!levels.empty()) {
    Level& level = levels.back();
    if (level.next == level.entries.size()) {
      levels.pop_back();
      continue;
    }
    std::shared_ptr<const OpenFolder> open;
    try {
      open = FolderOf(levels, levels.size() - 1);
    } catch (const FileFailure& failure) {  // it was moved or swapped since it was listed
      onError(level.path, failure.Error());
      levels.pop_back();
      continue;
    }
    const FolderEntry& entry = level.entries[level.next++];
    if (entry.kind == FolderEntry::Kind::kFile) {
      const std::size_t nameStart = level.prefix.size();
      onFile(
          {level.prefix + entry.name, entry.listedRegular, std::move(open), nameStart, entry.id});
    } else {
      Enter(
          levels, level.path / entry.name, entry, [&] { return OpenFolder(*open, entry); },
          onError);
    }
  }
}
