#include "classlib/posix/InputFile.h"

#include <fcntl.h>

#include <cerrno>
#include <climits>
#include <string>

#include "classlib/SysUtils.h"
#include "classlib/posix/FileReads.h"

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
      if (!next.Valid()) throw EFOpenError(path, SysErrorMessage(errno));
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

}  // namespace

int NoFollow(bool listedRegular) {
  return listedRegular ? O_NOFOLLOW : 0;
}

InputFile OpenInputFile(const std::filesystem::path& fileName, InputKinds kinds,
                        std::optional<NameInFolder> in) {
  const auto fail = [&](int code) { return EFOpenError(fileName, SysErrorMessage(code)); };
  const auto refuse = [&](mode_t mode) {
    if (const auto refusal = RefusalOf(mode, kinds.pipes)) throw EFOpenError(fileName, *refusal);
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
  // A pipe's reads wait for its writer, as those of standard input do.
  if (S_ISFIFO(file.status.st_mode) && ::fcntl(file.descriptor.Get(), F_SETFL, O_RDONLY) != 0)
    throw fail(errno);
  return file;
}

FileStamp CurrentStamp(const InputFile& file, const std::filesystem::path& fileName) {
  struct stat status {};
  if (::fstat(file.descriptor.Get(), &status) != 0)
    throw EFOpenError(fileName, SysErrorMessage(errno));
  return StampOf(status);
}
