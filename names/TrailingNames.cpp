#include "names/TrailingNames.h"

#include <algorithm>

#include "classlib/FileIO.h"

void ScanTrailingNames(std::span<const char> content, TStringList& names) {
  if (content.size() < 2) return;
  // nameEnd is the first zero after the current position, or the end of the content.
  std::size_t nameEnd = content.back() == '\0' ? content.size() - 1 : content.size();
  for (std::size_t n = content.size() - 1; n-- > 0;) {
    if (content[n] != '\0') continue;
    if (n + 1 == nameEnd) return;  // an empty name closes the block
    names.Add(std::string(content.data() + n + 1, content.data() + nameEnd));
    nameEnd = n;
  }
}

void CollectTrailingNames(const std::filesystem::path& inputPath, TStringList& names) {
  const FileContent content = ReadWholeFile(inputPath);
  ScanTrailingNames(content.Bytes(), names);
}
