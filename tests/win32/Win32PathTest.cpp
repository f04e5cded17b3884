#include <gtest/gtest.h>

#include "classlib/SysUtils.h"
#include "classlib/win32/Win32.h"
#include "names/ListFile.h"

namespace {

TEST(ExtractFileDir, KeepsTheDelimiterOnlyAfterADriveOrAnotherDelimiter) {
  const struct {
    const wchar_t* path;
    const wchar_t* dir;
  } cases[] = {
      {L"C:\\Tools\\x.exe", L"C:\\Tools"},
      {L"C:\\x.exe", L"C:\\"},
      {L"C:x.exe", L"C:"},
      {L"C:\\Tools\\\\x.exe", L"C:\\Tools\\\\"},
      {L"\\\\server\\share\\x.exe", L"\\\\server\\share"},
      {L"\\x.exe", L"\\"},
      {L"x.exe", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractFileDir(c.path).native(), c.dir) << c.path;
}

TEST(ListFilePath, JoinsTheProgramDirectoryAsText) {
  const struct {
    const wchar_t* exe;
    const wchar_t* list;
  } cases[] = {
      {L"C:\\Tools\\x.exe", L"C:\\Tools\\Quenlarch.txt"},
      {L"C:\\x.exe", L"C:\\\\Quenlarch.txt"},  // a drive root: two backslashes, as Windows takes
      {L"C:x.exe", L"C:\\Quenlarch.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ListFilePath(c.exe).native(), c.list) << c.exe;
}

TEST(ExeName, IsTheRunningProgramsFullPath) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(ExeName().native(), std::wstring(path, length));
  EXPECT_EQ(ExeName().filename(), L"win32_tests.exe");
}

}  // namespace
