#include "engine/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "engine/FileError.h"
#include "engine/posix/FolderHandle.h"
#include "platform/posix/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FileFailure LastError(const fs::path& path) {
  return FileFailure(SystemFileError(path, errno));
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// Where the listing does not tell (a link, or a file system that lists no types), an fstatat of the
// entry does. An entry that vanished meanwhile is simply not there.
FolderEntry::Kind LookedUpKind(int folder, const char* name, unsigned char type) {
  struct stat status {};
  if (type == DT_UNKNOWN) {
    if (::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
      return FolderEntry::Kind::kOther;
    if (S_ISDIR(status.st_mode)) return FolderEntry::Kind::kFolder;
    if (S_ISREG(status.st_mode)) return FolderEntry::Kind::kFile;
    if (!S_ISLNK(status.st_mode)) return FolderEntry::Kind::kOther;
  }
  // A link is taken only to a regular file: a linked folder may lead back up the tree.
  const bool toFile = ::fstatat(folder, name, &status, 0) == 0 && S_ISREG(status.st_mode);
  return toFile ? FolderEntry::Kind::kFile : FolderEntry::Kind::kOther;
}

FolderEntry EntryOf(int folder, const dirent& listed) {
  FolderEntry entry{listed.d_name, FolderEntry::Kind::kOther};
  switch (listed.d_type) {
    case DT_DIR:
      entry.kind = FolderEntry::Kind::kFolder;
      break;
    case DT_REG:
      entry.kind = FolderEntry::Kind::kFile;
      entry.listedRegular = true;
      break;
    case DT_LNK:
    case DT_UNKNOWN:
      entry.kind = LookedUpKind(folder, listed.d_name, listed.d_type);
      break;
    default:  // a FIFO, a socket, a device
      break;
  }
  return entry;
}

bool IsDotOrDotDot(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

bool IsFolder(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

OpenFolder::OpenFolder(const fs::path& path) : path_(path), handle_(std::make_unique<Handle>()) {
  handle_->fd = FileDescriptor(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  if (!handle_->fd.Valid()) throw LastError(path_);
}

OpenFolder::OpenFolder(const OpenFolder& parent, const FolderEntry& entry)
    : path_(parent.path_ / entry.name), handle_(std::make_unique<Handle>()) {
  handle_->fd = FileDescriptor(
      ::openat(parent.handle_->fd.Get(), entry.name.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!handle_->fd.Valid()) throw LastError(path_);
}

OpenFolder::OpenFolder(OpenFolder&&) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&&) noexcept = default;
OpenFolder::~OpenFolder() = default;

// The listing goes through a copy of the descriptor, which it closes, so that a deep walk holds
// one descriptor per level and no listing buffers.
std::vector<FolderEntry> OpenFolder::Entries() const {
  const int fd = handle_->fd.Get();
  FileDescriptor copy(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!copy.Valid()) throw LastError(path_);
  const std::unique_ptr<DIR, DirCloser> dir(::fdopendir(copy.Get()));
  if (!dir) throw LastError(path_);
  copy.Release();
  ::rewinddir(dir.get());
  std::vector<FolderEntry> entries;
  for (;;) {
    errno = 0;
    const dirent* listed = ::readdir(dir.get());
    if (listed == nullptr) break;
    if (!IsDotOrDotDot(listed->d_name)) entries.push_back(EntryOf(fd, *listed));
  }
  if (errno != 0) throw LastError(path_);
  return entries;
}
