#include "names/TrailingNames.h"

#include <new>

#include "classlib/FileIO.h"
#include "classlib/SysUtils.h"
#include "names/MemoryPace.h"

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

void CollectTrailingNamesOfFiles(std::span<const std::filesystem::path> files,
                                 const FileNamesReport& report) {
  for (std::size_t index = 0; index < files.size(); ++index) {
    FileNames result;
    try {
      CollectTrailingNames(files[index], result.names);
    } catch (const EFOpenError& error) {
      result.error = error;
    }
    report(index, result);
  }
}
