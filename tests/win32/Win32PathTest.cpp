/*
 * Checks how Windows path text is taken apart and rebuilt: a program's folder, the list file
 * beside it, the extended-length form of a path, and the running program's own path. The first
 * three tests are tables of literal input and expected text, compared through native() or as plain
 * strings, so a changed separator or trailing dot fails. Those tables touch no disk, while the
 * last two tests compare with what the running process reports about itself.
 */
#include <gtest/gtest.h>

#include "classes/SysUtils.h"
#include "engine/win32/LongPath.h"
#include "names/ListFile.h"
#include "platform/win32/Win32.h"

namespace {

// The kept delimiter carries meaning: "C:\x.exe" must give "C:\", because "C:" alone would mean
// the current folder of that drive.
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

// A backslash is expected after the folder whatever it ends with, so "C:x.exe" leads to the root
// of C:, not to that drive's current folder.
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

TEST(ExtendedLengthPath, ResolvesOnlyDotsAndSlashesAndKeepsEveryNameAsGiven) {
  // Fixed folders make the results independent of where the tests run. The lookup knows only D:,
  // so "c:x.ogf" can reach C:\work\sub only through the process's own folder; an empty answer, as
  // for E:, means the drive's root.
  const CurrentFolders current{L"C:\\work\\sub", [](wchar_t drive) {
                                 return drive == L'D' ? std::wstring(L"D:\\data") : std::wstring();
                               }};
  const struct {
    const wchar_t* path;
    const wchar_t* extended;
  } cases[] = {
      {L"x.ogf", L"\\\\?\\C:\\work\\sub\\x.ogf"},
      {L"a/./b//c.ogf", L"\\\\?\\C:\\work\\sub\\a\\b\\c.ogf"},
      {L"..\\x.ogf", L"\\\\?\\C:\\work\\x.ogf"},
      {L"..\\..\\..\\x.ogf", L"\\\\?\\C:\\x.ogf"},  // never above the root
      {L"\\x.ogf", L"\\\\?\\C:\\x.ogf"},
      {L"C:/a/../b", L"\\\\?\\C:\\b"},
      {L"C:\\", L"\\\\?\\C:\\"},
      {L"c:x.ogf", L"\\\\?\\C:\\work\\sub\\x.ogf"},  // the process's own drive
      {L"D:x.ogf", L"\\\\?\\D:\\data\\x.ogf"},
      {L"D:", L"\\\\?\\D:\\data"},
      {L"E:x.ogf", L"\\\\?\\E:\\x.ogf"},  // a drive with no current folder: its root
      {L"\\\\server\\share\\dir\\x.ogf", L"\\\\?\\UNC\\server\\share\\dir\\x.ogf"},
      {L"//server/share/../x.ogf", L"\\\\?\\UNC\\server\\share\\x.ogf"},
      {L"\\\\?\\C:\\a\\..\\b.", L"\\\\?\\C:\\a\\..\\b."},
      {L"td.ogf.", L"\\\\?\\C:\\work\\sub\\td.ogf."},
      {L"dotdir.\\spdir \\y.ogf ", L"\\\\?\\C:\\work\\sub\\dotdir.\\spdir \\y.ogf "},
      {L"...\\x", L"\\\\?\\C:\\work\\sub\\...\\x"},
      {L"con.ogf", L"\\\\?\\C:\\work\\sub\\con.ogf"},
      {L"dir\\NUL.OGF", L"\\\\?\\C:\\work\\sub\\dir\\NUL.OGF"},
      {L"dir\\aux", L"\\\\?\\C:\\work\\sub\\dir\\aux"},
      {L"NUL", L"\\\\.\\NUL"},
      {L"con:", L"\\\\.\\con"},
      {L"\\\\.\\pipe\\p", L"\\\\.\\pipe\\p"},
      {L"\\\\server", L"\\\\server"},  // no share: not a path that can be made absolute
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtendedLengthPath(c.path, current), c.extended) << PathText(c.path);
  // With a share as current folder, the root is \\server\share, so "\x.ogf" drops dir while
  // "x.ogf" keeps it.
  const CurrentFolders onShare{L"\\\\server\\share\\dir", {}};
  EXPECT_EQ(ExtendedLengthPath(L"\\x.ogf", onShare), L"\\\\?\\UNC\\server\\share\\x.ogf");
  EXPECT_EQ(ExtendedLengthPath(L"x.ogf", onShare), L"\\\\?\\UNC\\server\\share\\dir\\x.ogf");
}

TEST(ExtendedLengthPath, StartsFromTheProcesssCurrentFolder) {
  const std::wstring folder = std::filesystem::current_path().native();
  // A root such as "C:\" already ends in a backslash, and a second one must not be added. The
  // prefix fits a current folder on a drive; a share would need the UNC form.
  const std::wstring expected = L"\\\\?\\" + folder + (folder.ends_with(L'\\') ? L"" : L"\\");
  EXPECT_EQ(ExtendedLengthPath(L"td.ogf."), expected + L"td.ogf.");
}

TEST(ExeName, IsTheRunningProgramsFullPath) {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  EXPECT_EQ(ExeName().native(), std::wstring(path, length));
  EXPECT_EQ(ExeName().filename(), L"win32_tests.exe");
}

}  // namespace
