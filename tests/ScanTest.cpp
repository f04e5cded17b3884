#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <random>
#include <string_view>

#include "names/BackwardScanner.h"
#include "names/ListStore.h"
#include "names/TrailingNames.h"
#include "tests/MemoryLimit.h"
#include "tests/ReferenceScan.h"
#include "tests/TestFiles.h"

namespace {

std::vector<std::string> Scan(const std::string& content) {
  TStringList names;
  ScanTrailingNames(content, names);
  return Strings(names);
}

// Feeds the content from its end in chunks of the sizes given, the last size repeating, until the
// scanner wants no more.
std::vector<std::string> ScanInChunks(std::string_view content, std::vector<std::size_t> sizes) {
  TStringList names;
  ListStore store(names);
  BackwardScanner scanner(store);
  std::size_t end = content.size();
  for (std::size_t i = 0;; ++i) {
    const std::size_t size = std::min(sizes[std::min(i, sizes.size() - 1)], end);
    end -= size;
    const auto following = [&, after = end + size](std::span<char> into) {
      content.copy(into.data(), into.size(), after);
    };
    if (!scanner.ScanChunk(content.substr(end, size), end == 0, following)) break;
    if (end == 0) ADD_FAILURE() << "wants bytes before the start";
  }
  return Strings(names);
}

struct ScanCase {
  const char* what;
  std::string content;
  std::vector<std::string> names;
};

std::vector<ScanCase> ScanCases() {
  return {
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
      {"two zeros", Bytes({0, 0}), {}},
      {"two bytes, name byte then zero", Bytes({0x61, 0}), {}},
      {"two bytes, no zero", Bytes({0x61, 0x62}), {}},
      {"a name at offset 1", Bytes({0, 0x61, 0x62, 0, 0x63}), {"c", "ab"}},
      {"a run at offset 0 is no name", Bytes({0x61, 0x62, 0, 0x63, 0}), {"c"}},
      {"no closing pair runs to the start",
       Bytes({0x61, 0, 0x62, 0x62, 0, 0x63, 0, 0x64}),
       {"d", "c", "bb"}},
  };
}

TEST(ScanTrailingNames, FindsTheTrailingBlockLastNameFirst) {
  for (const ScanCase& c : ScanCases()) EXPECT_EQ(Scan(c.content), c.names) << c.what;
}

// However the content is cut, names across the cuts included, the names are the same.
TEST(BackwardScanner, GivesTheSameNamesInChunksOfAnySize) {
  const std::string longName(100, 'n');
  std::vector<ScanCase> cases = ScanCases();
  cases.push_back({"a long name", Bytes({0, 0}) + longName + Bytes({0, 0x61, 0}), {"a", longName}});
  for (const ScanCase& c : cases) {
    for (std::size_t size = 1; size <= c.content.size(); ++size)
      EXPECT_EQ(ScanInChunks(c.content, {size}), c.names) << c.what << ", chunks of " << size;
    EXPECT_EQ(ScanInChunks(c.content, {0, 1, 0, 3}), c.names) << c.what << ", empty chunks";
  }
}

// Names and zero-free runs longer than the scan's first look back from each name's end come out
// as the reference finds them, whole or in chunks that cut them anywhere.
TEST(BackwardScanner, LongNamesAndRunsAgreeWithTheReference) {
  const auto run = [](std::size_t size, char c) { return std::string(size, c); };
  const std::vector<std::string> contents = {
      run(5000, 'x') + '\0' + run(300, 'a') + '\0' + "b" + '\0',
      Bytes({0, 0}) + run(255, 'a') + '\0' + run(256, 'b') + '\0' + run(257, 'c') + '\0',
      run(100, 'x') + '\0' + run(1000, 'a') + '\0' + run(511, 'b'),
      run(600, 'x') + Bytes({0, 0}) + run(700, 'a') + '\0' + run(3, 'b') + '\0' + run(400, 'c'),
      run(2000, 'x'),
  };
  for (const std::string& content : contents) {
    const std::vector<std::string> expected = ReferenceTrailingNames(content);
    EXPECT_EQ(Scan(content), expected) << content.size() << " bytes";
    for (const std::size_t size : {1u, 7u, 255u, 256u, 257u, 300u, 4096u})
      EXPECT_EQ(ScanInChunks(content, {size}), expected) << content.size() << " bytes, " << size;
  }
}

// Once the pair of zeros is met, nothing before it is asked for.
TEST(BackwardScanner, WantsNothingBeforeTheClosingPair) {
  const std::string content = Bytes({0x61, 0, 0x62, 0, 0, 0x63, 0, 0x64, 0});
  TStringList names;
  ListStore store(names);
  BackwardScanner scanner(store);
  std::size_t end = content.size();
  const auto following = [&](std::span<char> into) { content.copy(into.data(), into.size(), end); };
  while (scanner.ScanChunk({&content[end - 1], 1}, end == 1, following)) --end;
  EXPECT_EQ(content.substr(end - 1), Bytes({0, 0, 0x63, 0, 0x64, 0}));
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"d", "c"}));
}

TEST(ScanTrailingNames, AppendsAfterWhatTheListHolds) {
  TStringList names;
  names.Add("kept");
  ScanTrailingNames(Bytes({0, 0x61, 0, 0x62}), names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"kept", "b", "a"}));
}

// Names held as runs of bytes come back as the list holds them, across the runs' seams and past
// their largest size, and a run that only counts sees the same number.
TEST(NameRun, HoldsWhatTheListHolds) {
  std::string many = Bytes({0, 0});
  for (int i = 0; i < 200000; ++i)
    many += std::string(1 + i % 13, static_cast<char>('a' + i % 26)) + '\0';
  const std::string huge = Bytes({0, 0, 0x61, 0}) + std::string(3 << 20, 'h') + Bytes({0, 0xFF, 0});
  for (const std::string& content : {many, huge, ScanCases()[6].content}) {
    TStringList list;
    ScanTrailingNames(content, list);
    NameRun run;
    ScanTrailingNames(content, run);
    EXPECT_EQ(Strings(run), Strings(list));
    EXPECT_EQ(run.Count(), list.Count());
    NameRun counted(NameRun::Keep::kCount);
    ScanTrailingNames(content, counted);
    EXPECT_EQ(counted.Count(), list.Count());
    EXPECT_EQ(Strings(counted), std::vector<std::string>{});
  }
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
    const std::vector<std::string> expected = ReferenceTrailingNames(content);
    ASSERT_EQ(Scan(content), expected) << testing::PrintToString(content);
    ASSERT_EQ(ScanInChunks(content, {1 + content.size() % 3, 2}), expected)
        << testing::PrintToString(content);
  }
}

// A name's length counts in 64 bits on every build and in every store: one of more than 4 GiB,
// which no 32-bit process can hold, runs out of memory rather than wrapping round to a short name.
TEST(BackwardScanner, ANameOfMoreThanFourGibibytesIsNeverCutShort) {
  const std::string run(std::size_t{16} << 20, 'n');
  const auto scanInto = [&](NameStore& store, const std::function<std::size_t()>& count) {
    BackwardScanner scanner(store);
    const auto nothingAfter = [](std::span<char>) {};
    for (int i = 0; i < 257; ++i) scanner.ScanChunk(run, false, nothingAfter);
    try {
      scanner.ScanChunk(std::string_view("\0", 1), true, nothingAfter);
    } catch (const std::bad_alloc&) {
      return;
    }
    throw Exception("took " + std::to_string(count()) + " names");
  };
  const std::function<void()> stores[] = {
      [&] {
        TStringList names;
        ListStore store(names);
        scanInto(store, [&] { return names.Count(); });
      },
      [&] {
        NameRun names;
        scanInto(names, [&] { return names.Count(); });
      },
  };
  for (const std::function<void()>& scan : stores) {
    const std::optional<std::string> outcome = ErrorWithSpareMemory(std::size_t{64} << 20, scan);
    if (!outcome) GTEST_SKIP() << "the memory cannot be limited here";
    EXPECT_EQ(*outcome, "no error");
  }
}

}  // namespace
