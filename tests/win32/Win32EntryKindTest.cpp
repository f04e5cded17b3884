// What the walk enters: folders, also those with a reparse point of a kind that is no link, but
// never a link or a junction, nor an entry whose reparse point cannot be told. The same tells
// which file, opened where its link is not followed, is a link that it may not read.
#include <gtest/gtest.h>

#include "engine/win32/EntryKind.h"

namespace {

TEST(EntryKind, EntersFoldersButNoNameForAnotherPlace) {
  constexpr DWORD kFile = FILE_ATTRIBUTE_NORMAL;
  constexpr DWORD kReparseFile = FILE_ATTRIBUTE_REPARSE_POINT;
  constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
  constexpr DWORD kReparseFolder = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  constexpr auto kCloud = static_cast<DWORD>(IO_REPARSE_TAG_CLOUD_6);
  constexpr auto kDedup = static_cast<DWORD>(IO_REPARSE_TAG_DEDUP);
  using Kind = FolderEntry::Kind;
  const struct {
    DWORD attributes;
    DWORD tag;
    Kind kind;
    bool elsewhere;
  } cases[] = {
      {kFile, 0, Kind::kFile, false},
      {kReparseFile, IO_REPARSE_TAG_SYMLINK, Kind::kFile, true},  // read, as a file, if listed so
      {kReparseFile, kDedup, Kind::kFile, false},
      {kFolder, 0, Kind::kFolder, false},
      {kReparseFolder, IO_REPARSE_TAG_SYMLINK, Kind::kOther, true},
      {kReparseFolder, IO_REPARSE_TAG_MOUNT_POINT, Kind::kOther, true},  // a junction
      {kReparseFolder, 0, Kind::kOther, true},  // as Wine lists a link to a folder
      {kReparseFolder, kCloud, Kind::kFolder, false},
      {kReparseFolder, kDedup, Kind::kFolder, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KindOf(c.attributes, c.tag), c.kind) << std::hex << c.attributes << " " << c.tag;
    EXPECT_EQ(IsNameForAnotherPlace(c.attributes, c.tag), c.elsewhere)
        << std::hex << c.attributes << " " << c.tag;
  }
}

}  // namespace
