// A file read with plain calls, opened by its path or by its name in the folder that listed it.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>

#include "engine/common/BackwardReading.h"
#include "engine/posix/FileReads.h"
#include "engine/posix/InputFile.h"

// Holds the opened file for its whole life, so that later reads and stamps go to the same
// descriptor.
class PlainInput : public OpenedInput {
 public:
  // The open takes path_, as the argument is moved from by then; path_ must stay declared before
  // file_ to be set first.
  PlainInput(std::filesystem::path path, InputKinds kinds, std::optional<NameInFolder> in)
      : path_(std::move(path)), file_(OpenInputFile(path_, kinds, in)) {}

  bool IsStream() const override { return S_ISFIFO(file_.status.st_mode); }
  // A size above 0 does not rule this out: a file that is one large hole has no blocks either.
  bool HoldsNoBlocks() const override { return file_.status.st_blocks == 0; }
  FileStamp Stamp() override { return CurrentStamp(file_, path_); }
  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    return ReadAllAt(file_.descriptor.Get(), offset, into, path_);
  }
  std::size_t ReadSome(std::span<char> into) override {
    return ReadSomeOf(file_.descriptor.Get(), into, path_);
  }

 private:
  const std::filesystem::path path_;
  InputFile file_;
};
