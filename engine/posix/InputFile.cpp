#include "engine/posix/InputFile.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <climits>
#include <string>
#include <utility>

#include "engine/FileError.h"
#include "engine/posix/FileReads.h"

namespace {

// A path as a folder to look in and a name in it; a path too long for the system's calls is
// walked folder by folder, so that any length works.
class PathAt {
 public:
  PathAt(const std::filesystem::path& path, std::optional<NameInFolder> in)
      : name_(in ? in->name : path.native()) {
    if (in) {
      given_ = in->folder;
      return;
    }
    if (name_.size() < PATH_MAX) return;
    name_ = path.filename().native();
    for (const std::filesystem::path& part : path.parent_path()) {
      const int at = folder_.Valid() ? folder_.Get() : AT_FDCWD;
      FileDescriptor next(::openat(at, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (!next.Valid()) throw FileFailure(SystemFileError(path, errno));
      folder_ = std::move(next);
    }
  }
  int Folder() const { return folder_.Valid() ? folder_.Get() : given_; }
  const char* Name() const { return name_.c_str(); }

 private:
  int given_ = AT_FDCWD;
  FileDescriptor folder_;
  std::string name_;
};

// Until the pipe holds bytes or its writers have gone; a FIFO that has had no writer since its
// open reports neither.
template <typename Fail>
void WaitForWriter(int pipe, const Fail& fail) {
  pollfd ready{.fd = pipe, .events = POLLIN, .revents = 0};
  while (::poll(&ready, 1, -1) < 0) {
    if (errno != EINTR) throw fail(errno);
  }
}

}  // namespace

int NoFollow(bool listedRegular) {
  return listedRegular ? O_NOFOLLOW : 0;
}

InputFile OpenInputFile(const std::filesystem::path& fileName, InputKinds kinds,
                        std::optional<NameInFolder> in) {
  const auto fail = [&](int code) { return FileFailure(SystemFileError(fileName, code)); };
  const auto refuse = [&](mode_t mode) {
    if (auto refusal = RefusalOf(fileName, mode, kinds.pipes)) throw FileFailure(*refusal);
  };
  const PathAt at(fileName, in);
  InputFile file;
  // Refused before any open: opening a device can act on it, and even a non-blocking open of a
  // FIFO wakes a writer that waits for a reader.
  if (!kinds.listedRegular) {
    struct stat entry {};
    if (::fstatat(at.Folder(), at.Name(), &entry, 0) != 0) throw fail(errno);
    refuse(entry.st_mode);
  }
  // Non-blocking, so that a file swapped for a FIFO or a device since cannot hold the open;
  // fstat then refuses the device.
  file.descriptor =
      FileDescriptor(::openat(at.Folder(), at.Name(), kInputFlags | NoFollow(kinds.listedRegular)));
  if (!file.descriptor.Valid()) throw fail(errno);
  if (::fstat(file.descriptor.Get(), &file.status) != 0) throw fail(errno);
  refuse(file.status.st_mode);
  // A pipe's reads wait for its writer, as those of standard input do. A FIFO that no writer has
  // opened yet would read as empty at once: the first read waits for one to come.
  if (S_ISFIFO(file.status.st_mode)) {
    if (::fcntl(file.descriptor.Get(), F_SETFL, O_RDONLY) != 0) throw fail(errno);
    WaitForWriter(file.descriptor.Get(), fail);
  }
  return file;
}

FileStamp CurrentStamp(const InputFile& file, const std::filesystem::path& fileName) {
  struct stat status {};
  if (::fstat(file.descriptor.Get(), &status) != 0)
    throw FileFailure(SystemFileError(fileName, errno));
  return StampOf(status);
}
