#include <gtest/gtest.h>

#include <random>

#include "names/TrailingNames.h"
#include "tests/ReferenceScan.h"
#include "tests/TestFiles.h"

namespace {

std::vector<std::string> Scan(const std::string& content) {
  TStringList names;
  ScanTrailingNames(content, names);
  return Strings(names);
}

struct ScanCase {
  const char* what;
  std::string content;
  std::vector<std::string> names;
};

TEST(ScanTrailingNames, FindsTheTrailingBlockLastNameFirst) {
  const std::vector<ScanCase> cases = {
      {"empty file", "", {}},
      {"one byte", Bytes({0}), {}},
      {"ends in a pair of zeros", Bytes({0, 0x61, 0, 0}), {}},
      {"only zero is the last byte", Bytes({0x61, 0x62, 0x63, 0}), {}},
      {"one name, closed", Bytes({0, 0x61, 0x62, 0x63, 0}), {"abc"}},
      {"one name, no final zero", Bytes({0, 0x61, 0x62, 0x63}), {"abc"}},
      {"stops at the pair",
       Bytes({5, 0, 0, 0, 0x61, 0x62, 0x63, 0, 0x64, 0x65, 0x66, 0}),
       {"def", "abc"}},
      {"leading bytes are no name", Bytes({1, 2, 0, 0x61, 0, 0x62, 0}), {"b", "a"}},
      {"names beyond the pair stay", Bytes({0, 0x61, 0, 0, 0x62, 0}), {"b"}},
      {"duplicates stay", Bytes({0, 0x61, 0, 0x61, 0}), {"a", "a"}},
      {"high bytes as they stand", Bytes({0, 0x80, 0xFF, 0xC3, 0}), {Bytes({0x80, 0xFF, 0xC3})}},
      {"last byte alone is no name", Bytes({0x61, 0, 0x62}), {"b"}},
      {"zero first", Bytes({0, 0x62}), {"b"}},
  };
  for (const ScanCase& c : cases) EXPECT_EQ(Scan(c.content), c.names) << c.what;
}

TEST(ScanTrailingNames, AppendsAfterWhatTheListHolds) {
  TStringList names;
  names.Add("kept");
  ScanTrailingNames(Bytes({0, 0x61, 0, 0x62}), names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"kept", "b", "a"}));
}

TEST(ScanTrailingNames, AgreesWithTheReferenceOnRandomContent) {
  std::mt19937 random(20261216);
  // Mostly zeros and a few letters, so pairs, runs and edges all come up often.
  const std::string alphabet = Bytes({0, 0, 0, 0x61, 0x62, 0xFF});
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> length(0, 24);
  for (int round = 0; round < 20000; ++round) {
    std::string content(length(random), '\0');
    for (char& c : content) c = alphabet[pick(random)];
    ASSERT_EQ(Scan(content), ReferenceTrailingNames(content)) << testing::PrintToString(content);
  }
}

}  // namespace
