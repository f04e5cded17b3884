/*
 * Turns the result of each system call on a batched file into the state it goes to next. The Take
 * methods only return that state; the caller hands it to MoveTo, which may put a close in between.
 * A file passes from its status by name through opening and reading to a closing fstat, and kPlain
 * leaves it to plain calls.
 */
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

void BatchFile::MoveTo(State next) {
  // The wanted end waits in afterClosing_ while the descriptor is closed. The descriptor must be
  // let go before the next move, or the file would go to kClosing again.
  if ((next == State::kDone || next == State::kPlain) && descriptor.Valid()) {
    afterClosing_ = next;
    next = State::kClosing;
  }
  state_ = next;
}

BatchFile::State BatchFile::Fail(FileError failure) {
  error = std::move(failure);
  return State::kDone;
}

BatchFile::State BatchFile::TakeStatus() {
  struct stat status {};
  const NameAt at(file);
  if (::fstatat(at.folder, at.name, &status, 0) != 0) {
    if (errno == ENAMETOOLONG) return State::kPlain;  // they open it folder by folder
    return Fail(errno);
  }
  if (S_ISFIFO(status.st_mode)) return State::kPlain;
  if (auto refusal = RefusalOf(file.path, status.st_mode, false)) return Fail(std::move(*refusal));
  return State::kOpening;
}

BatchFile::State BatchFile::TakeOpened(int result, SpareBuffers& spares) {
  // Out of descriptors: plain calls try again once the batch has closed its own.
  if (result == -EMFILE || result == -ENFILE || result == -ENAMETOOLONG) return State::kPlain;
  if (result < 0) return Fail(-result);
  descriptor = FileDescriptor(result);
  struct stat status {};
  if (::fstat(descriptor.Get(), &status) != 0) return Fail(errno);
  // Checked on the descriptor too, since the name may lead elsewhere by now, and listed files
  // skipped TakeStatus.
  if (S_ISFIFO(status.st_mode)) return State::kPlain;
  if (auto refusal = RefusalOf(file.path, status.st_mode, false)) return Fail(std::move(*refusal));
  // Pseudo-files report a size of 0 and are read whole, with plain calls.
  if (status.st_size == 0) return State::kPlain;
  before_ = StampOf(status);
  unsettled = ChangedRecently(before_);
  reading.emplace(before_.size, spares.Take());
  return State::kReading;
}

BatchFile::State BatchFile::TakeClosingStatus(SpareBuffers& spares) {
  struct stat status {};
  if (::fstat(descriptor.Get(), &status) != 0) return Fail(errno);
  const Steadiness steadiness = SteadinessOf(before_, StampOf(status));
  if (steadiness == Steadiness::kChanged) return State::kPlain;
  // Happens once per file: the first digest is set aside and an empty one gathers the second
  // reading.
  if (steadiness == Steadiness::kUnsettled && !secondReading_) {
    secondReading_ = true;
    firstDigest_ = std::exchange(digest, ByteDigest());
    reading.emplace(before_.size, spares.Take());
    return State::kReading;
  }
  // Compared even if the file has meanwhile aged into kSteady.
  if (secondReading_ && digest != firstDigest_) return State::kPlain;
  return State::kDone;
}
