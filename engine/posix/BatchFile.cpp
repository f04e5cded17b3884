#include "engine/posix/BatchFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "engine/posix/FileReads.h"

NameAt::NameAt(const FileToRead& file) : folder(AT_FDCWD), name(file.path.c_str()) {
  if (const std::optional<NameInFolder> in = NameInItsFolder(file)) {
    folder = in->folder;
    name = in->name;
  }
}

void BatchFile::TakeStatus() {
  struct stat status {};
  const NameAt at(file);
  if (::fstatat(at.folder, at.name, &status, 0) != 0) {
    if (errno == ENAMETOOLONG) return LeaveToPlainCalls();  // they open it folder by folder
    return Fail(errno);
  }
  if (S_ISFIFO(status.st_mode)) return LeaveToPlainCalls();
  if (auto refusal = RefusalOf(file.path, status.st_mode, false)) Fail(std::move(*refusal));
}

void BatchFile::TakeOpened(int result) {
  // Out of descriptors: plain calls try again once the batch has closed its own.
  if (result == -EMFILE || result == -ENFILE || result == -ENAMETOOLONG) return LeaveToPlainCalls();
  if (result < 0) return Fail(-result);
  descriptor = FileDescriptor(result);
}

bool BatchFile::TakeOpenedStatus() {
  struct stat status {};
  if (::fstat(descriptor.Get(), &status) != 0) {
    Fail(errno);
    return false;
  }
  if (S_ISFIFO(status.st_mode)) {
    LeaveToPlainCalls();
    return false;
  }
  if (auto refusal = RefusalOf(file.path, status.st_mode, false)) {
    Fail(std::move(*refusal));
    return false;
  }
  // Pseudo-files report a size of 0 and are read whole, with plain calls.
  if (status.st_size == 0) {
    LeaveToPlainCalls();
    return false;
  }
  before = StampOf(status);
  unsettled = ChangedRecently(before);
  return true;
}
