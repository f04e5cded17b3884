// Each platform's way to run a body with little memory left to it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

// Runs the body while the process can take only about spare bytes more, and returns the message
// of the library's error that it raised, "no error", or a description of anything else. Nothing
// where the platform cannot limit the memory here.
std::optional<std::string> ErrorWithSpareMemory(std::size_t spare,
                                                const std::function<void()>& body);

// The steps whose memory the tests limit, over files that they write.
inline std::function<void()> CollectingNamesOf(const std::filesystem::path& input) {
  return [input] {
    TStringList names;
    CollectTrailingNames(input, names);
  };
}

// A file of count one-letter names, each behind a zero byte: many names for few bytes.
inline void WriteShortNames(const std::filesystem::path& file, std::size_t count) {
  std::string pairs;
  for (std::size_t i = 0; i < count; ++i) pairs.append("a", 2);
  WriteBytes(file, pairs);
}
