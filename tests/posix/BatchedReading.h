// Helpers of the tests that compare the batched reading with plain calls.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/NamesPrinter.h"
#include "engine/posix/IoRing.h"
#include "engine/posix/Testing.h"
#include "names/TrailingNames.h"
#include "tests/TestFiles.h"

// Each file's names, or its error message, as one line each.
inline std::vector<std::string> Outcomes(const std::vector<std::filesystem::path>& paths,
                                         std::size_t memoryBudget = kReadBudget) {
  const std::vector<FileToRead> files(paths.begin(), paths.end());
  std::vector<std::string> outcomes;
  CollectTrailingNamesOfFiles(files, memoryBudget, [&](std::size_t index, FileNames& result) {
    std::string line = std::to_string(index) + ":";
    if (result.error) line += " error " + EFOpenError(*result.error).Message();
    for (const std::string& name : Strings(result.names)) line += " " + name;
    outcomes.push_back(line);
  });
  return outcomes;
}

// Where io_uring is missing or refused, plain calls give the same.
class RingRefused {
 public:
  explicit RingRefused(int error) { SetIoRingRefusal(error); }
  ~RingRefused() { SetIoRingRefusal(0); }
  RingRefused(const RingRefused&) = delete;
  RingRefused& operator=(const RingRefused&) = delete;
};

// Whether the kernel gives this process a ring; where it does not, both sides of a comparison
// would take plain calls, and prove nothing.
inline bool RingAvailable() {
  return IoRing::Open(1) != nullptr;
}
#define SKIP_WITHOUT_RING() \
  if (!RingAvailable()) GTEST_SKIP() << "io_uring is refused here: the batched path cannot run"
