// A file's names held as runs of bytes, each name closed by a zero byte (which no name holds),
// rather than as a string each: a file of a million names costs about its block of names.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "names/BackwardScanner.h"

class NameRun : public NameStore {
 public:
  // Whether the names' bytes are kept, or only their number (for counts, and the paths of files
  // with names or without).
  enum class Keep { kBytes, kCount };
  explicit NameRun(Keep keep = Keep::kBytes) : keep_(keep) {}

  std::span<char> Room(std::uint64_t size) override;
  void NameDone() override;
  // Forgets the names, keeping a first block that is small for the names of the next file, so
  // that many small files read in turn need not each have one made.
  void Clear();

  std::size_t Count() const { return count_; }
  // The bytes of its segments.
  std::size_t Held() const { return held_; }

  // Hands each name to each, in the order scanned.
  template <typename Each>
  void ForEach(const Each& each) const {
    for (const Segment& segment : segments_) {
      for (std::string_view rest(segment.bytes.get(), segment.used); !rest.empty();) {
        const std::size_t end = rest.find('\0');
        each(rest.substr(0, end));
        rest.remove_prefix(end + 1);
      }
    }
  }

 private:
  // A name never spans two segments, so that each is written in one piece.
  struct Segment {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t used = 0;
  };

  Keep keep_;
  std::vector<Segment> segments_;
  std::size_t count_ = 0;
  std::size_t held_ = 0;
  std::size_t pending_ = 0;  // the size of the name whose room was given last
};
