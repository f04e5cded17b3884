// Checks the scanner fed in chunks, of sizes that the fuzzer picks, into the window's list and into
// the console program's run of names, against the whole-buffer scan.
// The first byte says how many sizes follow; the sizes repeat until the content is taken.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "names/BackwardScanner.h"
#include "names/ListStore.h"
#include "names/NameRun.h"
#include "names/TrailingNames.h"

namespace {

std::vector<std::string> ScanWhole(std::string_view content) {
  TStringList names;
  ScanTrailingNames(content, names);
  return {names.begin(), names.end()};
}

// Feeds the content to the store from its end, in chunks of the sizes given, in turn.
void ScanInChunks(std::string_view content, const std::vector<std::size_t>& sizes,
                  NameStore& store) {
  BackwardScanner scanner(store);
  std::size_t end = content.size();
  for (std::size_t i = 0;; ++i) {
    const std::size_t size = std::min(sizes[i % sizes.size()], end);
    end -= size;
    const auto following = [&, after = end + size](std::span<char> into) {
      content.copy(into.data(), into.size(), after);
    };
    if (!scanner.ScanChunk(content.substr(end, size), end == 0, following)) break;
    if (end == 0) {
      std::fputs("the scanner wants bytes before the start\n", stderr);
      std::abort();
    }
  }
}

// The window's list and the console program's run of names, each filled in chunks.
std::vector<std::string> ListInChunks(std::string_view content,
                                      const std::vector<std::size_t>& sizes) {
  TStringList names;
  ListStore store(names);
  ScanInChunks(content, sizes, store);
  return {names.begin(), names.end()};
}

std::vector<std::string> RunInChunks(std::string_view content,
                                     const std::vector<std::size_t>& sizes) {
  NameRun run;
  ScanInChunks(content, sizes, run);
  std::vector<std::string> names;
  run.ForEach([&](std::string_view name) { names.emplace_back(name); });
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t count = std::min<std::size_t>(data[0] % 8 + 1, size - 1);
  std::vector<std::size_t> sizes(data + 1, data + 1 + count);
  // Empty chunks are fine, but some chunk must move the scan on.
  if (std::all_of(sizes.begin(), sizes.end(), [](std::size_t s) { return s == 0; })) sizes = {1};
  const std::string_view content(reinterpret_cast<const char*>(data) + 1 + count, size - 1 - count);
  const std::vector<std::string> whole = ScanWhole(content);
  if (ListInChunks(content, sizes) != whole || RunInChunks(content, sizes) != whole) {
    std::fputs("chunked and whole-buffer scans disagree\n", stderr);
    std::abort();
  }
  return 0;
}
