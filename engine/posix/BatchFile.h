// One file of a batch read through the ring: the state it is in, and what it makes of the results
// of its calls. The batch (Batch.cpp) queues each state's call and moves the file on with MoveTo:
//
//   state     its call   moves on to
//   waiting   none       opening; done where its status, taken first, refuses it; plain for a
//                        pipe, or a path too long to take at once
//   opening   openat     reading; done on an error; plain for a pipe, a pseudo-file, or where
//                        descriptors run out
//   reading   read       reading: the rest of a read that came short, the next chunk, or the
//                        file once more where it changed too recently to trust its stamp; done
//                        once its status after the last read is the same, or on an error; plain
//                        where it changed, or where an older kernel will not wait for the read
//   closing   close      done or plain, whichever it closed for
//   done      none       reported in the order of the files
//   plain     none       read with plain calls once the batch holds no descriptor
//
// A file that holds a descriptor goes to done or plain through closing. It holds a seat among the
// files read at once from opening to the end of closing; a file done is reported while it closes.
// Where the ring fails, every file not yet reported is left to plain calls.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "engine/FileError.h"
#include "engine/ReadFromEnd.h"
#include "engine/common/BackwardReading.h"
#include "engine/common/Steadiness.h"
#include "engine/posix/SpareBuffers.h"
#include "platform/posix/FileDescriptor.h"

// Where a file is opened from: its name in the folder that listed it, or its path.
struct NameAt {
  explicit NameAt(const FileToRead& file);
  int folder;
  const char* name;
};

class BatchFile {
 public:
  enum class State { kWaiting, kOpening, kReading, kClosing, kDone, kPlain };

  BatchFile(const FileToRead& file, std::size_t index) : file(file), index(index) {}

  State Now() const { return state_; }
  // What it ends in, once that is known: done or plain, closing or not.
  State End() const { return state_ == State::kClosing ? afterClosing_ : state_; }
  bool Seated() const {
    return state_ == State::kOpening || state_ == State::kReading || state_ == State::kClosing;
  }
  // The one way a file changes state; done and plain wait for the descriptor to close.
  void MoveTo(State next);

  // Each of these gives the state that the file moves to next.
  State Fail(int code) { return Fail(SystemFileError(file.path, code)); }
  State Fail(FileError failure);
  // Its status, where no listing gave it, before it is opened.
  State TakeStatus();
  // The result of its opening, a descriptor or -errno, then its status, as the path may name
  // another file by then. A reading begins with a spare buffer, where there is one.
  State TakeOpened(int result, SpareBuffers& spares);
  // Once its reading is over, its status again: if it changed, plain calls read it anew. A file
  // that changed recently is read a second time, and where the bytes differ, it changed.
  State TakeClosingStatus(SpareBuffers& spares);

  const FileToRead& file;
  std::size_t index;    // among the files of the batch
  bool inRing = false;  // its call runs
  FileDescriptor descriptor;
  std::optional<BackwardReading> reading;
  BackwardReading::Chunk chunk{};  // the one being read; empty between chunks
  std::size_t filled = 0;          // of the chunk, by the reads of it so far
  ByteDigest digest;               // of the bytes scanned in this reading
  bool unsettled = false;          // changed too recently for its stamp to be trusted
  std::optional<FileError> error;

 private:
  State state_ = State::kWaiting;
  State afterClosing_ = State::kDone;
  FileStamp before_;
  bool secondReading_ = false;
  ByteDigest firstDigest_;  // of the bytes of the first reading
};
