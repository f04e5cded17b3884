// One folder's entries as the system lists them, with the kinds that a walk needs, and its
// subfolders reached from it, so that a walk goes to any depth.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

struct FolderEntry {
  enum class Kind {
    kFolder,  // a folder of its own, which a walk may enter
    kFile,    // a regular file, or a link to one
    kOther,   // a link to a folder, a junction, a device, a link that leads nowhere, ...
  };
  std::filesystem::path::string_type name;  // exactly as listed
  Kind kind;
  // The listing itself says "regular file", with no link followed: no fstat of the file was needed.
  bool listedRegular = false;
  // The file system's number for what was listed, where the listing gives it (Windows), so that
  // what is opened later is known to be what was listed; 0 when not known.
  std::uint64_t id = 0;
};

// Whether the path names a folder, taken exactly as given: on Windows "dir." is not "dir", and "C:"
// is that drive's current folder. False when its status cannot be had.
bool IsFolder(const std::filesystem::path& path);

// A folder held open for a walk, whose entries and subfolders are reached relative to it: no path
// length limit applies, and a folder on the way swapped for a link since is never followed.
class OpenFolder {
 public:
  // What the platform holds of the open folder; each backend defines it.
  struct Handle;
  // What tells the folder from every other while it exists (on POSIX its device and inode): a
  // walk that opens a folder again checks that it is the same one, not one put in its place. All
  // zero where the backend keeps none.
  struct Identity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool operator==(const Identity&) const = default;
  };

  // The folder at path; an empty path is the current folder. Raises FileFailure naming the path
  // when it cannot be opened.
  explicit OpenFolder(const std::filesystem::path& path);
  // The parent's subfolder that entry names. One that has become a link, a junction or a mount
  // point since it was listed is refused rather than entered.
  OpenFolder(const OpenFolder& parent, const FolderEntry& entry);
  OpenFolder(OpenFolder&&) noexcept;
  OpenFolder& operator=(OpenFolder&&) noexcept;
  ~OpenFolder();

  // The path as given, joined with the names of the subfolders gone through.
  const std::filesystem::path& Path() const { return path_; }

  // The entries but "." and "..", in the system's order. Raises FileFailure naming the folder
  // when it cannot be listed.
  std::vector<FolderEntry> Entries() const;

  const Handle& SystemHandle() const { return *handle_; }
  const Identity& SystemIdentity() const { return identity_; }

 private:
  std::filesystem::path path_;
  std::unique_ptr<Handle> handle_;
  Identity identity_;
};
