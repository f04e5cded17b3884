// Checks the scanner against the plain reference on every input.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "names/TrailingNames.h"
#include "tests/ReferenceScan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit size keeps zero bytes, which delimit the names, inside the content.
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  TStringList names;
  ScanTrailingNames(content, names);
  // Order and repeated names must match too.
  if (std::vector<std::string>(names.begin(), names.end()) != ReferenceTrailingNames(content)) {
    std::fputs("scanner and reference disagree\n", stderr);
    // The abort makes the fuzzer report this input as a crash.
    std::abort();
  }
  return 0;
}
