// A plain transcription of the trailing-name rule, kept deliberately naive, to check the scanner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> ReferenceTrailingNames(std::string_view content) {
  std::vector<std::string> names;
  for (long n = static_cast<long>(content.size()) - 2; n >= 0; --n) {
    if (content[n] != '\0') continue;
    std::string name;
    for (std::size_t i = n + 1; i < content.size() && content[i] != '\0'; ++i) name += content[i];
    if (name.empty()) break;
    names.push_back(name);
  }
  return names;
}
