// The first buffers of files whose reading is over, for the files after them: as a C program
// would, a batch of small files makes a buffer per file that it reads at once, not per file.
#pragma once

#include <utility>
#include <vector>

#include "engine/FileIO.h"
#include "engine/common/BackwardReading.h"

class SpareBuffers {
 public:
  void Keep(FileBuffer buffer) {
    if (buffer.Capacity() == 0 || buffer.Capacity() > BackwardReading::kFirstChunk) return;
    held_ += buffer.Capacity();
    buffers_.push_back(std::move(buffer));
  }
  FileBuffer Take() {
    if (buffers_.empty()) return {};
    FileBuffer buffer = std::move(buffers_.back());
    buffers_.pop_back();
    held_ -= buffer.Capacity();
    return buffer;
  }
  std::size_t Held() const { return held_; }

 private:
  std::vector<FileBuffer> buffers_;
  std::size_t held_ = 0;
};
