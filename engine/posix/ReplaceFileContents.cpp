#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <string>

#include "engine/FileError.h"
#include "engine/FileIO.h"
#include "engine/posix/TemporaryFiles.h"
#include "platform/posix/FileDescriptor.h"

namespace {

namespace fs = std::filesystem;

// A new file's mode, less the umask, which the kernel applies.
constexpr mode_t kNewFileMode = 0666;

FileFailure CreateFailure(const fs::path& target, int code) {
  return FileFailure(SystemFileError(target, code, FileError::Step::kCreate));
}

FileFailure WriteFailure(const fs::path& target, int code) {
  return FileFailure(SystemFileError(target, code, FileError::Step::kWrite));
}

// The target's entry when it is a regular file that may be replaced; nothing when there is none,
// or when it is something else that the rename replaces, a symbolic link say. The checks are those
// of opening the file for writing, made on the entry itself.
std::optional<struct stat> ReplaceableEntry(const fs::path& target) {
  const auto refuse = [&](int code) { return CreateFailure(target, code); };
  struct stat entry {};
  if (::lstat(target.c_str(), &entry) != 0) {
    if (errno == ENOENT) return std::nullopt;
    throw refuse(errno);
  }
  if (S_ISDIR(entry.st_mode)) throw refuse(EISDIR);
  if (!S_ISREG(entry.st_mode)) return std::nullopt;
  // The owner's write bit is the read-only mark, which root honours too.
  if ((entry.st_mode & S_IWUSR) == 0) throw refuse(EACCES);
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) throw refuse(errno);
  return entry;
}

// Calls make with new temporary names beside the target until one is not taken yet; returns that
// name.
fs::path TakeUniqueName(const fs::path& target, const std::function<bool(const fs::path&)>& make) {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path name = TemporaryName(target, random());
    if (make(name)) return name;
    if (errno != EEXIST) break;
  }
  throw CreateFailure(target, errno);
}

// Names an unnamed file. Any user may do it through /proc; without /proc, the kernel may still
// allow it through the descriptor itself.
bool NameUnnamedFile(int fd, const fs::path& name) {
  const fs::path self = fs::path("/proc/self/fd") / std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  return errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// Creates the named file and locks it. A file that a cleanup of another save took and removed
// in between is given up, and the caller tries another name.
bool CreateLocked(const fs::path& name, FileDescriptor& fd) {
  fd = FileDescriptor(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode));
  if (!fd.Valid()) return false;
  struct stat status {};
  if (LockTemporaryFile(fd.Get()) && ::fstat(fd.Get(), &status) == 0 && status.st_nlink > 0)
    return true;
  ::unlink(name.c_str());
  errno = EEXIST;
  return false;
}

// The new content's file in the target's folder, locked while it is written so that no cleanup
// takes it. Where the file system allows, it has no name until it is complete, so that a kill at
// any moment leaves nothing behind; a kill while it has a name leaves a temporary file that the
// next save removes. A name that it has is removed again unless Commit() renamed it over the
// target.
class NewFile {
 public:
  explicit NewFile(const fs::path& target) : target_(target), folder_(FolderOf(target)) {
    fd_ = FileDescriptor(::open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kNewFileMode));
    if (fd_.Valid()) {
      LockTemporaryFile(fd_.Get());  // no other process can reach a file without a name
      return;
    }
    name_ = TakeUniqueName(target, [&](const fs::path& name) { return CreateLocked(name, fd_); });
  }
  ~NewFile() {
    if (!name_.empty()) ::unlink(name_.c_str());
  }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Gives the file the replaced file's permissions, and its owner and group, as far as this
  // process and the file system allow: root keeps both, others the group if they belong to it.
  // Some file systems refuse both outright, and the list is still worth saving there.
  void TakeOver(const struct stat& old) {
    if (::fchown(fd_.Get(), old.st_uid, old.st_gid) != 0 &&
        ::fchown(fd_.Get(), static_cast<uid_t>(-1), old.st_gid) != 0) {
      // The file keeps this process's group.
    }
    const mode_t mode = old.st_mode & 0777;
    struct stat now {};
    if (::fstat(fd_.Get(), &now) == 0 && (now.st_mode & 0777) == mode) return;
    if (::fchmod(fd_.Get(), mode) != 0) {
      // The file keeps the mode that it was created with.
    }
  }

  void Write(std::span<const char> bytes) {
    int error = WriteAll(fd_.Get(), bytes);
    if (error == 0 && ::fsync(fd_.Get()) != 0) error = errno;
    if (error != 0) throw WriteFailure(target_, error);
  }

  void Commit() {
    if (name_.empty())
      name_ = TakeUniqueName(
          target_, [&](const fs::path& name) { return NameUnnamedFile(fd_.Get(), name); });
    // A second descriptor keeps the lock past the close, which reports late write errors, until
    // the file is in place.
    const FileDescriptor lock(::fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0));
    if (!fd_.Close()) throw WriteFailure(target_, errno);
    if (::rename(name_.c_str(), target_.c_str()) != 0) throw CreateFailure(target_, errno);
    name_.clear();
    SyncFolder();
  }

 private:
  // Makes the rename itself durable; a failure here loses nothing, so it is not reported.
  void SyncFolder() const {
    const FileDescriptor folder(::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Valid()) ::fsync(folder.Get());
  }

  fs::path target_;
  fs::path folder_;
  FileDescriptor fd_;
  fs::path name_;  // empty while the file has no name, and once it is renamed into place
};

void Replace(const fs::path& fileName, std::span<const char> bytes) {
  const std::optional<struct stat> old = ReplaceableEntry(fileName);
  NewFile file(fileName);
  if (old) file.TakeOver(*old);
  file.Write(bytes);
  file.Commit();
  RemoveLeftovers(fileName);
}

}  // namespace

std::optional<FileError> ReplaceFileContents(const fs::path& fileName,
                                             std::span<const char> bytes) {
  // Running out of memory leaves the old file in place: the new file was not made.
  return FailureOf(
      fileName, [&] { Replace(fileName, bytes); }, FileError::Step::kCreate);
}
