#include "names/MemoryPace.h"

#include <string>

#include "classlib/SysUtils.h"

namespace {

constexpr std::size_t kStep = std::size_t{64} << 20;

}  // namespace

void MemoryPace::Took(const TStringList& names, std::size_t nameSize) {
  sinceLook_ += sizeof(std::string) + nameSize;
  if (sinceLook_ < kStep) return;
  sinceLook_ = 0;
  // Room for the next step, and for the list's array to double as it grows.
  CheckMemoryFor(kStep + 2 * names.Count() * sizeof(std::string));
}
