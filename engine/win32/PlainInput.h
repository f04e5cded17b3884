// A file read with plain calls, opened by its path or handed over open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>

#include "engine/common/BackwardReading.h"
#include "engine/win32/FileReads.h"
#include "engine/win32/InputFile.h"
#include "platform/win32/Handles.h"

class PlainInput : public OpenedInput {
 public:
  explicit PlainInput(std::filesystem::path path)
      : path_(std::move(path)), file_(OpenInputFile(path_)) {}
  PlainInput(std::filesystem::path path, UniqueHandle file)
      : path_(std::move(path)), file_(std::move(file)) {}

  // Only files on a disk are opened.
  bool IsStream() const override { return false; }
  bool HoldsNoBlocks() const override { return false; }
  FileStamp Stamp() override { return CurrentStamp(file_.get(), path_); }

  std::size_t ReadAt(std::uint64_t offset, std::span<char> into) override {
    return ReadAllAt(file_.get(), offset, into, path_);
  }

  std::size_t ReadSome(std::span<char> into) override {
    return ReadFileOnce(file_.get(), into, nullptr, path_);
  }

 private:
  const std::filesystem::path path_;
  UniqueHandle file_;
};
