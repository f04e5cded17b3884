/*
 * Saves the names to a file in the directory of the given program path.
 */
#include "names/ListFile.h"

#include "classes/SysUtils.h"

std::filesystem::path ListFilePath(const std::filesystem::path& exeName) {
  std::filesystem::path path = ExtractFileDir(exeName);
  // Unlike /=, += adds no separator itself.
  path += PathDelim;
  path += kListFileName;
  return path;
}

void WriteListFile(const TStringList& names, const std::filesystem::path& exeName) {
  names.SaveToFile(ListFilePath(exeName));
}
