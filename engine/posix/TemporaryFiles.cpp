#include "engine/posix/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "platform/posix/FileDescriptor.h"

namespace {

namespace fs = std::filesystem;

std::string TemporaryNamePrefix(const fs::path& target) {
  return "." + target.filename().native() + ".";
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  name.remove_prefix(prefix.size());
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the entry if it is this user's regular file and its lock can be taken. It is looked at
// before it is opened, as opening a FIFO would wake its writer.
void RemoveIfAbandoned(int folder, const char* name) {
  struct stat entry {};
  if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode) ||
      entry.st_uid != ::geteuid())
    return;
  const FileDescriptor file(
      ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat opened {};
  if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !SameFile(entry, opened)) return;
  if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) return;
  // A save that held the lock until now has renamed its file away since it was looked at.
  if (::fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(entry, opened)) return;
  // Unlinked while the lock is held, so that a writer that locks the same file sees it gone.
  ::unlinkat(folder, name, 0);
}

}  // namespace

fs::path FolderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : ".";
}

fs::path TemporaryName(const fs::path& target, unsigned number) {
  return target.parent_path() / (TemporaryNamePrefix(target) + std::to_string(number));
}

bool LockTemporaryFile(int fd) {
  return ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
}

void RemoveLeftovers(const fs::path& target) {
  const std::unique_ptr<DIR, DirCloser> dir(::opendir(FolderOf(target).c_str()));
  if (!dir) return;
  const std::string prefix = TemporaryNamePrefix(target);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (IsTemporaryName(entry->d_name, prefix))
      RemoveIfAbandoned(::dirfd(dir.get()), entry->d_name);
  }
}
