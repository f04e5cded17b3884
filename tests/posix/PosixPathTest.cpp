#include <gtest/gtest.h>

#include "classlib/SysUtils.h"
#include "names/ListFile.h"

namespace {

TEST(ListFilePath, JoinsTheProgramDirectoryAsText) {
  const struct {
    const char* exe;
    const char* list;
  } cases[] = {
      {"/opt/quenlarch/Quenlarch", "/opt/quenlarch/Quenlarch.txt"},
      {"/Quenlarch", "//Quenlarch.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListFilePath(c.exe), c.list) << c.exe;
}

TEST(ExeName, IsTheRunningProgram) {
  EXPECT_TRUE(ExeName().is_absolute());
  EXPECT_TRUE(std::filesystem::equivalent(ExeName(), "/proc/self/exe"));
}

}  // namespace
