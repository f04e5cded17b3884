// What the walk enters: folders, also those with a reparse point of a kind that is no link, but
// never a link or a junction, nor an entry whose reparse point cannot be told.
#include <gtest/gtest.h>

#include "engine/win32/EntryKind.h"

namespace {

TEST(EntryKind, EntersFoldersButNoNameForAnotherPlace) {
  constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
  constexpr DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  using Kind = FolderEntry::Kind;
  const struct {
    DWORD attributes;
    DWORD tag;
    Kind kind;
  } cases[] = {
      {FILE_ATTRIBUTE_NORMAL, 0, Kind::kFile},
      {FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, Kind::kFile},  // read, as a file
      {kFolder, 0, Kind::kFolder},
      {kReparseFolder, IO_REPARSE_TAG_SYMLINK, Kind::kOther},
      {kReparseFolder, IO_REPARSE_TAG_MOUNT_POINT, Kind::kOther},  // a junction
      {kReparseFolder, 0, Kind::kOther},  // as Wine lists a link to a folder
      {kReparseFolder, static_cast<DWORD>(IO_REPARSE_TAG_CLOUD_6), Kind::kFolder},
      {kReparseFolder, static_cast<DWORD>(IO_REPARSE_TAG_DEDUP), Kind::kFolder},
  };
  for (const auto& c : cases) {
    WIN32_FIND_DATAW entry{};
    entry.dwFileAttributes = c.attributes;
    entry.dwReserved0 = c.tag;
    EXPECT_EQ(KindOf(entry), c.kind) << std::hex << c.attributes << " " << c.tag;
  }
}

}  // namespace
