#include "engine/FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <span>

#include "engine/FileError.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/FolderHandle.h"
#include "engine/posix/Testing.h"
#include "platform/posix/FileDescriptor.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

FileFailure LastError(const fs::path& path) {
  return FileFailure(SystemFileError(path, errno));
}

unsigned listingInterruptions = 0;

// The next entries of the folder, from its descriptor's position, into the buffer: their bytes,
// 0 at the end, or -1 with errno set.
ssize_t ListSome(int folder, std::span<char> into) {
  if (listingInterruptions > 0) {
    --listingInterruptions;
    errno = EINTR;
    return -1;
  }
  return ::getdents64(folder, into.data(), into.size());
}

OpenFolder::Identity IdentityOf(int folder, const fs::path& path) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) throw LastError(path);
  return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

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

FolderEntry EntryOf(int folder, const dirent64& listed) {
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

void SetListingInterruptions(unsigned count) {
  listingInterruptions = count;
}

bool IsFolder(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

OpenFolder::OpenFolder(const fs::path& path) : path_(path), handle_(std::make_unique<Handle>()) {
  handle_->fd = FileDescriptor(::open(path.empty() ? "." : path.c_str(), kFolderFlags));
  if (!handle_->fd.Valid()) throw LastError(path_);
  identity_ = IdentityOf(handle_->fd.Get(), path_);
}

OpenFolder::OpenFolder(const OpenFolder& parent, const FolderEntry& entry)
    : path_(parent.path_ / entry.name), handle_(std::make_unique<Handle>()) {
  handle_->fd = FileDescriptor(
      ::openat(parent.handle_->fd.Get(), entry.name.c_str(), kFolderFlags | O_NOFOLLOW));
  if (!handle_->fd.Valid()) throw LastError(path_);
  identity_ = IdentityOf(handle_->fd.Get(), path_);
}

OpenFolder::OpenFolder(OpenFolder&&) noexcept = default;
OpenFolder& OpenFolder::operator=(OpenFolder&&) noexcept = default;
OpenFolder::~OpenFolder() = default;

// The listing reads the folder's own descriptor from its start, with no second descriptor, which
// a walk at the open-file limit may not have. A call that a signal cut short took no entries, and
// is made again.
std::vector<FolderEntry> OpenFolder::Entries() const {
  const int fd = handle_->fd.Get();
  if (::lseek(fd, 0, SEEK_SET) != 0) throw LastError(path_);
  std::vector<FolderEntry> entries;
  alignas(dirent64) char buffer[32768];
  for (;;) {
    const ssize_t got = RetryOnSignal([&] { return ListSome(fd, buffer); });
    if (got < 0) throw LastError(path_);
    if (got == 0) return entries;
    for (ssize_t at = 0; at < got;) {
      const auto& listed = *reinterpret_cast<const dirent64*>(buffer + at);
      at += listed.d_reclen;
      if (!IsDotOrDotDot(listed.d_name)) entries.push_back(EntryOf(fd, listed));
    }
  }
}
