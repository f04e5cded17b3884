// One file of a batch read through the ring, from its status to its last read.
#pragma once

#include <optional>
#include <utility>

#include "engine/FileError.h"
#include "engine/ReadFromEnd.h"
#include "engine/common/BackwardReading.h"
#include "engine/common/Steadiness.h"
#include "platform/posix/FileDescriptor.h"

// Where a file is opened from: its name in the folder that listed it, or its path.
struct NameAt {
  explicit NameAt(const FileToRead& file);
  int folder;
  const char* name;
};

struct BatchFile {
  BatchFile(const FileToRead& file, std::size_t index) : file(file), index(index) {}

  void Fail(int code) { Fail(SystemFileError(file.path, code)); }
  void Fail(FileError failure) {
    error = std::move(failure);
    done = true;
  }
  // Leaves the file to plain calls once the batch is over.
  void LeaveToPlainCalls() { done = plain = true; }

  // Its status, where no listing gave it, before it is opened.
  void TakeStatus();
  // The result of its opening, a descriptor or -errno.
  void TakeOpened(int result);
  // Its status once opened, as the path may name another file by then. Returns whether its
  // reading goes on.
  bool TakeOpenedStatus();

  // The call of the file that the ring runs, if any.
  enum class Call { kNone, kOpen, kRead, kClose };

  const FileToRead& file;
  std::size_t index;    // among the files of the batch
  bool seated = false;  // counts among the files that the batch reads at once
  Call call = Call::kNone;
  FileStamp before;
  bool checking = false;  // the reading is over; its status is to be had again
  // Changed too recently for its stamp to be trusted: read twice, and the bytes compared.
  bool unsettled = false;
  bool secondReading = false;
  ByteDigest digest;       // of the bytes scanned in this reading
  ByteDigest firstDigest;  // of those of the first
  FileDescriptor descriptor;
  std::optional<BackwardReading> reading;
  BackwardReading::Chunk chunk{};  // the one being read
  std::optional<FileError> error;
  bool done = false;
  bool plain = false;
};
