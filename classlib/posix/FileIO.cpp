#include "classlib/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <new>
#include <string>

#include "classlib/Consts.h"
#include "classlib/SysUtils.h"
#include "classlib/posix/FileDescriptor.h"

int ReadExactly(int fd, char* buffer, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::read(fd, buffer, std::min<std::size_t>(size, SSIZE_MAX));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return -1;
    buffer += got;
    size -= static_cast<std::size_t>(got);
  }
  return 0;
}

int WriteAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, bytes, std::min<std::size_t>(size, SSIZE_MAX));
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    bytes += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

FileContent ReadWholeFile(const std::filesystem::path& fileName) {
  const auto fail = [&](int code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) throw fail(errno);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0) throw fail(errno);
  if (S_ISDIR(status.st_mode)) throw fail(EISDIR);
  const auto size = static_cast<std::size_t>(status.st_size);
  std::unique_ptr<char[]> bytes;
  try {
    bytes = std::make_unique_for_overwrite<char[]>(size);
  } catch (const std::bad_alloc&) {
    throw fail(OutOfMemoryErrorCode());
  }
  const int result = ReadExactly(file.Get(), bytes.get(), size);
  if (result > 0) throw fail(result);
  if (result < 0) throw EFOpenError(fileName, SReadChangedFile);
  return FileContent(std::move(bytes), size);
}

namespace {

// The mode a newly created file gets: read and write for all, less the umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A read-only target is refused by its mode bits, so that root honours the mark too.
void CheckReplaceable(const std::filesystem::path& fileName) {
  struct stat status {};
  if (::stat(fileName.c_str(), &status) != 0) return;  // missing: created anew
  if (S_ISDIR(status.st_mode)) throw EFCreateError(fileName, SysErrorMessage(EISDIR));
  if ((status.st_mode & S_IWUSR) == 0) throw EFCreateError(fileName, SysErrorMessage(EACCES));
}

// A temporary file beside the target; removed again unless Commit() renames it into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& target)
      : target_(target), pattern_(target.string() + ".XXXXXX"), fd_(::mkstemp(pattern_.data())) {
    if (!fd_.Valid()) throw EFCreateError(target, SysErrorMessage(errno));
    path_ = pattern_;
  }
  ~TemporaryFile() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void Write(std::span<const char> bytes) {
    if (WriteAll(fd_.Get(), bytes.data(), bytes.size()) != 0) throw EWriteError();
    if (::fchmod(fd_.Get(), NewFileMode()) != 0 || ::fsync(fd_.Get()) != 0 || !fd_.Close())
      throw EWriteError();
  }
  void Commit() {
    if (::rename(path_.c_str(), target_.c_str()) != 0) throw EWriteError();
    path_.clear();
    SyncDirectory();
  }

 private:
  // Makes the rename itself durable; a failure here loses nothing, so it is not reported.
  void SyncDirectory() const {
    const FileDescriptor dir(::open(ExtractFileDir(target_).c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.Valid()) ::fsync(dir.Get());
  }

  std::filesystem::path target_;
  std::string pattern_;  // mkstemp fills in the unique name
  FileDescriptor fd_;
  std::filesystem::path path_;  // empty once renamed into place
};

}  // namespace

void ReplaceFileContents(const std::filesystem::path& fileName, std::span<const char> bytes) {
  CheckReplaceable(fileName);
  TemporaryFile temporary(fileName);
  temporary.Write(bytes);
  temporary.Commit();
}
