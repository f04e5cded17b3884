#include "names/TrailingNames.h"

#include <new>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"

namespace {

// Looks at the free memory once per step of names taken, so that a file of very many names ends
// in a clear error rather than in the system ending the program once its memory runs out.
class MemoryPace {
 public:
  void Took(const TStringList& names, std::size_t nameSize) {
    sinceLook_ += sizeof(std::string) + nameSize;
    if (sinceLook_ < kStep) return;
    sinceLook_ = 0;
    // Room for the next step, and for the list's array to double as it grows.
    CheckMemoryFor(kStep + 2 * names.Count() * sizeof(std::string));
  }

 private:
  static constexpr std::size_t kStep = std::size_t{64} << 20;
  std::size_t sinceLook_ = 0;
};

}  // namespace

void ScanTrailingNames(std::span<const char> content, TStringList& names) {
  if (content.size() < 2) return;
  MemoryPace pace;
  // nameEnd is the first zero after the current position, or the end of the content.
  std::size_t nameEnd = content.back() == '\0' ? content.size() - 1 : content.size();
  for (std::size_t n = content.size() - 1; n-- > 0;) {
    if (content[n] != '\0') continue;
    if (n + 1 == nameEnd) return;  // an empty name closes the block
    names.Add(std::string(content.data() + n + 1, content.data() + nameEnd));
    pace.Took(names, nameEnd - n - 1);
    nameEnd = n;
  }
}

void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names) {
  const FileContent content = ReadWholeFile(inputPath);
  try {
    ScanTrailingNames(content.Bytes(), names);
  } catch (const std::bad_alloc&) {
    throw EFOpenError(inputPath, SysErrorMessage(OutOfMemoryErrorCode()));
  }
}
