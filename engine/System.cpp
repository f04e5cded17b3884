/*
 * Turns paths and system messages into plain text.
 */
#include "engine/System.h"

std::string PathText(const std::filesystem::path& path) {
  return NativePathText(path.native());
}

std::string TrimSystemText(std::string_view text) {
  // Without the cast, UTF-8 bytes from 0x80 up could be negative and be trimmed.
  const auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == '.'; };
  while (!text.empty() && isTrimmed(text.back())) text.remove_suffix(1);
  return std::string(text);
}
