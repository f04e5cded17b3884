// Small helpers for tests that make their own files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "classes/Classes.h"
#include "classes/SysUtils.h"
#include "names/NameRun.h"

// Bytes from a list of values 0..255.
inline std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int value : values) bytes += static_cast<char>(value);
  return bytes;
}

// Names 61 62 63 and 64 65 66 close this content, after a pair of zeros that ends the block.
inline const std::string kTwoNames = Bytes({5, 0, 0, 0, 'a', 'b', 'c', 0, 'd', 'e', 'f', 0});

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::ssize(bytes));
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::string> Strings(const TStringList& list) {
  return {list.begin(), list.end()};
}

inline std::vector<std::string> Strings(const NameRun& run) {
  std::vector<std::string> strings;
  run.ForEach([&](std::string_view name) { strings.emplace_back(name); });
  return strings;
}

inline TStringList List(std::initializer_list<std::string> strings) {
  TStringList list;
  for (const std::string& s : strings) list.Add(s);
  return list;
}

// A folder's entries, sorted.
inline std::vector<std::filesystem::path> Entries(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> entries{std::filesystem::directory_iterator(dir), {}};
  std::sort(entries.begin(), entries.end());
  return entries;
}

// The library's file errors read `Cannot <verb> file "<path>". <reason>`. Checks that shape and
// returns the reason, which must be there and carry no closing full stop of its own.
inline std::string FileErrorReason(std::string_view message, std::string_view verb,
                                   const std::filesystem::path& file) {
  const std::string prefix = "Cannot " + std::string(verb) + " file \"" + PathText(file) + "\". ";
  if (!message.starts_with(prefix)) {
    ADD_FAILURE() << "\"" << message << "\" does not start with \"" << prefix << "\"";
    return {};
  }
  std::string reason(message.substr(prefix.size()));
  EXPECT_TRUE(!reason.empty() && reason.back() != '.') << "reason: \"" << reason << "\"";
  return reason;
}

// A fresh directory per test, named after it and unique to this run, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string name =
        std::string("quenlarch-") + info->test_suite_name() + "-" + info->name();
    std::random_device random;
    do {
      dir_ = std::filesystem::temp_directory_path() / (name + "-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
  }
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  std::filesystem::path dir_;
};
