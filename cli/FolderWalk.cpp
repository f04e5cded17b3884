#include "cli/FolderWalk.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Texts.h"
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

// One folder on the way down: its entries, taken in turn, and the folder itself while it is held
// open. A file's path is the folder's prefix, the folder joined with nothing, and the file's name.
// Each folder is opened from its parent and each file from its folder, never by a path, so that a
// folder or file swapped for a link, a junction or a mount point meanwhile is refused, not
// followed out of the tree: on Windows too, where its handle is checked once open.
struct Level {
  std::shared_ptr<const OpenFolder> folder;  // nothing while let go
  OpenFolder::Identity identity;
  fs::path path;
  std::vector<FolderEntry> entries;
  FolderEntry listed;  // as its parent listed it, to open it again as that folder; none for the top
  fs::path::string_type prefix = (path / "").native();
  std::size_t next = 0;
};

constexpr std::size_t kNoLevel = static_cast<std::size_t>(-1);

// Holds the deepest folders open, and the top one while there is room, up to a number that
// shrinks where the system has no descriptor to spare. Those let go of are opened again from the
// nearest open one, or the top one from its path, when the walk comes back to them, and each
// must be the folder that was listed: one put in its place, or a link, is refused, not followed.
class Walk {
 public:
  Walk(const FoundFileHandler& onFile, const ErrorHandler& onError, std::size_t openAtOnce)
      : onFile_(onFile), onError_(onError), openAtOnce_(std::max<std::size_t>(openAtOnce, 1)) {}

  void Run(const fs::path& top) {
    Enter(top, {}, kNoLevel, [&] { return OpenFolder(top); });
    while (!levels_.empty()) {
      if (levels_.back().next == levels_.back().entries.size()) {
        Drop(levels_.size() - 1);
        continue;
      }
      const std::shared_ptr<const OpenFolder> open = Reach();
      if (!open) continue;
      Level& level = levels_.back();
      const FolderEntry& entry = level.entries[level.next++];
      if (entry.kind == FolderEntry::Kind::kFile) {
        const std::size_t nameStart = level.prefix.size();
        onFile_({level.prefix + entry.name, entry.listedRegular, open, nameStart, entry.id});
      } else {
        Enter(level.path / entry.name, entry, levels_.size() - 1,
              [&] { return OpenFolder(*open, entry); });
      }
    }
  }

 private:
  // Opens and lists the folder that open gives, as the next level down; reports it when it fails.
  template <typename Open>
  void Enter(const fs::path& shown, const FolderEntry& listed, std::size_t parent,
             const Open& open) {
    try {
      std::shared_ptr<const OpenFolder> folder = OpenWithRoom(parent, open);
      std::vector<FolderEntry> entries = WalkedEntries(*folder);
      const OpenFolder::Identity identity = folder->SystemIdentity();
      levels_.push_back({nullptr, identity, shown, std::move(entries), listed});
      Hold(levels_.size() - 1, std::move(folder));
    } catch (const FileFailure& failure) {
      onError_(shown, failure.Error());
    }
  }

  // The deepest level's folder, opened again if it was let go. Where that fails, the folder that
  // could not be reached is reported, and the walk goes on after it.
  std::shared_ptr<const OpenFolder> Reach() {
    const std::size_t deepest = levels_.size() - 1;
    std::size_t index = deepest;
    while (index != kNoLevel && !levels_[index].folder) --index;
    for (++index; index <= deepest; ++index) {
      try {
        Hold(index, Reopened(index));
      } catch (const FileFailure& failure) {
        onError_(levels_[index].path, failure.Error());
        Drop(index);
        return nullptr;
      }
    }
    return levels_[deepest].folder;
  }

  // The folder of the level at index, whose parent is open, opened again and checked to be the
  // one that was listed.
  std::shared_ptr<const OpenFolder> Reopened(std::size_t index) {
    Level& level = levels_[index];
    std::shared_ptr<const OpenFolder> folder;
    if (index == 0) {
      folder = OpenWithRoom(kNoLevel, [&] { return OpenFolder(level.path); });
    } else {
      const OpenFolder& parent = *levels_[index - 1].folder;
      folder = OpenWithRoom(index - 1, [&] { return OpenFolder(parent, level.listed); });
    }
    if (folder->SystemIdentity() != level.identity)
      throw FileFailure(
          FoundFileError(level.path, FileError::Kind::kChangedWhileRead, kFolderReplaced));
    return folder;
  }

  // Opens a folder with room for it: the walk lets go of others, sparing the parent, so that
  // no more than openAtOnce_ are open with it, and lets go of more for good where the system has
  // no descriptor to spare.
  template <typename Open>
  std::shared_ptr<const OpenFolder> OpenWithRoom(std::size_t parent, const Open& open) {
    LetGoDownTo(openAtOnce_ - 1, parent);
    for (;;) {
      try {
        return std::make_shared<const OpenFolder>(open());
      } catch (const FileFailure& failure) {
        if (failure.Error().kind != FileError::Kind::kTooManyOpenFiles) throw;
        openAtOnce_ = std::max<std::size_t>(open_, 1);
        if (!LetGoOne(parent)) throw;
      }
    }
  }

  void Hold(std::size_t index, std::shared_ptr<const OpenFolder> folder) {
    levels_[index].folder = std::move(folder);
    ++open_;
    LetGoDownTo(openAtOnce_, index);
  }

  // Lets go of folders, sparing the one at keep, until no more than most are open.
  void LetGoDownTo(std::size_t most, std::size_t keep) {
    while (open_ > most && LetGoOne(keep)) {
    }
  }

  // Lets go of the open folder nearest the top but below it, else of the top one, which is
  // opened again from its path; never of the one at keep. Files found in it and not yet read
  // still hold it. False when nothing else is open.
  bool LetGoOne(std::size_t keep) {
    for (std::size_t index = 1; index <= levels_.size(); ++index) {
      Level& level = levels_[index % levels_.size()];
      if (index % levels_.size() == keep || !level.folder) continue;
      level.folder.reset();
      --open_;
      return true;
    }
    return false;
  }

  // Ends the walk of the level at index and of those below it.
  void Drop(std::size_t index) {
    for (std::size_t below = index; below < levels_.size(); ++below)
      if (levels_[below].folder) --open_;
    levels_.resize(index);
  }

  const FoundFileHandler& onFile_;
  const ErrorHandler& onError_;
  std::size_t openAtOnce_;
  std::vector<Level> levels_;
  std::size_t open_ = 0;  // the levels whose folder is held open
};

}  // namespace

void WalkOgfFiles(const fs::path& folder, const FoundFileHandler& onFile,
                  const ErrorHandler& onError, std::size_t openAtOnce) {
  Walk(onFile, onError, openAtOnce).Run(folder);
}
