/*
 * Checks saving a list and reading inputs when Windows gets in the way: protective attributes,
 * other open handles, Unicode paths, a huge size or a misreported one. Most tests work in a
 * temporary folder, set up the obstacle there and then call the same save or collect functions as
 * the program. Where a reason matters, it is taken out of the error's message and compared with
 * the system's own trimmed text for the expected code, so the checks hold in whatever language the
 * system words its errors.
 */
#include <gtest/gtest.h>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "names/ListFile.h"
#include "names/TrailingNames.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// Masks what the system reports, so that other attributes, such as the archive bit, do not disturb
// the comparison.
constexpr DWORD kMarks = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// Another opener of the file, with its own access and sharing.
UniqueHandle Hold(const fs::path& file, DWORD access, DWORD share) {
  UniqueHandle handle =
      OwnFile(::CreateFileW(file.c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr));
  EXPECT_TRUE(handle) << "cannot hold " << file;
  // The caller has to keep the handle for as long as the conflict should last, since destroying it
  // closes the file.
  return handle;
}

// A file of the size that takes no disk space.
void MakeSparseFile(const fs::path& path, LONGLONG size) {
  const UniqueHandle file = OwnFile(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file);
  LARGE_INTEGER end{};
  // The size comes from moving the file pointer and setting the end there; no content is written.
  end.QuadPart = size;
  ASSERT_TRUE(::SetFilePointerEx(file.get(), end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(::SetEndOfFile(file.get()));
}

class Win32FileTest : public TempDirTest {
 protected:
  fs::path ListFile() const { return Dir() / kListFileName; }

  // The save is refused with the create error; the old file keeps its bytes and its marks, and
  // no temporary file is left.
  void ExpectRefused(DWORD attributes, const std::string& reason) {
    SCOPED_TRACE(reason);
    // Written before the marks are set. The marks are cleared again near the end, because Windows
    // refuses to overwrite a read-only file and the next call writes this same one.
    WriteBytes(ListFile(), "old\r\n");
    ASSERT_TRUE(::SetFileAttributesW(ListFile().c_str(), attributes));
    try {
      List({"new"}).SaveToFile(ListFile());
      ADD_FAILURE() << "saved over a file marked " << reason;
    } catch (const EFCreateError& error) {
      EXPECT_EQ(FileErrorReason(error.Message(), "create", ListFile()),
                TrimSystemText(SysErrorMessage(ERROR_ACCESS_DENIED)));
    }
    EXPECT_EQ(::GetFileAttributesW(ListFile().c_str()) & kMarks, attributes);
    // A temporary file left behind would show up as a second entry.
    EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{ListFile()});
    ::SetFileAttributesW(ListFile().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadBytes(ListFile()), "old\r\n");
  }
};

TEST_F(Win32FileTest, AListFileMarkedReadOnlyHiddenOrSystemIsNotReplaced) {
  ExpectRefused(FILE_ATTRIBUTE_READONLY, "read-only");
  ExpectRefused(FILE_ATTRIBUTE_HIDDEN, "hidden");
  ExpectRefused(FILE_ATTRIBUTE_SYSTEM, "system");
  // Both marks must survive together: 2 | 4 is 6, and masking with 7 leaves 6.
  ExpectRefused(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, "hidden and system");
}

TEST_F(Win32FileTest, AListFileHeldOpenByAnotherIsNotReplaced) {
  WriteBytes(ListFile(), "old\r\n");
  {
    // This handle shares neither writing nor deletion, so while it is open the file can be neither
    // rewritten nor replaced.
    const UniqueHandle other = Hold(ListFile(), GENERIC_READ, FILE_SHARE_READ);
    EXPECT_THROW(List({"new"}).SaveToFile(ListFile()), EFCreateError);
  }
  EXPECT_EQ(ReadBytes(ListFile()), "old\r\n");
  EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{ListFile()});
}

TEST_F(Win32FileTest, AnInputThatAnotherHoldsOpenIsScannedWhileItLetsOthersRead) {
  const fs::path input = Dir() / "model.ogf";
  WriteBytes(input, kTwoNames);
  // Sharing is checked both ways: the scan must itself allow others to write, or its open would
  // fail against this handle's write access.
  const UniqueHandle writer = Hold(input, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"def", "abc"}));
}

TEST_F(Win32FileTest, AnInputThatAnotherLocksIsAnOpenErrorWithTheSystemsReason) {
  const fs::path input = Dir() / "model.ogf";
  WriteBytes(input, kTwoNames);
  // With a share mode of 0, a second open fails even if it only reads.
  const UniqueHandle locker = Hold(input, GENERIC_READ, 0);
  TStringList names;
  try {
    CollectTrailingNames(input, names);
    ADD_FAILURE() << "read a file that another holds without sharing";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(FileErrorReason(error.Message(), "open", input),
              TrimSystemText(SysErrorMessage(ERROR_SHARING_VIOLATION)));
  }
  EXPECT_EQ(names.Count(), 0u);
}

TEST_F(Win32FileTest, UnicodePathsAreReadAndWritten) {
  const fs::path folder = Dir() / L"Данные 数据";
  fs::create_directory(folder);
  const fs::path input = folder / L"модель 模型.ogf";
  WriteBytes(input, kTwoNames);
  TStringList names;
  CollectTrailingNames(input, names);
  EXPECT_EQ(Strings(names), (std::vector<std::string>{"def", "abc"}));

  // No such program file exists; only its folder counts for the result.
  const fs::path listFile = ListFilePath(folder / L"Программа 程序.exe");
  EXPECT_EQ(listFile, folder / L"Quenlarch.txt");
  names.SaveToFile(listFile);
  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");

  const fs::path missing = folder / L"нет 没有.ogf";
  try {
    CollectTrailingNames(missing, names);
    ADD_FAILURE() << "no error for a missing file";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(FileErrorReason(error.Message(), "open", missing),
              TrimSystemText(SysErrorMessage(ERROR_FILE_NOT_FOUND)));
  }
}

// A 32-bit process cannot hold the file: a clear error, not a crash.
TEST_F(Win32FileTest, AFileLargerThanTheAddressSpaceIsAnOpenErrorForLackOfMemory) {
  const fs::path input = Dir() / "huge.ogf";
  // 5 GiB is 5,368,709,120 bytes, more than 32 bits can hold. Cut to 32 bits it would pass for 1
  // GiB, so the size must be checked before it is narrowed.
  MakeSparseFile(input, 5LL << 30);
  TStringList names;
  try {
    CollectTrailingNames(input, names);
    ADD_FAILURE() << "read a file of 5 GiB";
  } catch (const EFOpenError& error) {
    EXPECT_EQ(FileErrorReason(error.Message(), "open", input),
              TrimSystemText(SysErrorMessage(ERROR_NOT_ENOUGH_MEMORY)));
  }
}

// Under Wine, Z: is the Linux root, whose pseudo-files report a size of 0. The content is what
// reads give until the end of the file.
TEST(Win32Read, AFileIsReadToItsEndWhateverSizeItReports) {
  const fs::path pseudo = L"Z:\\proc\\version";
  if (!fs::exists(pseudo))
    GTEST_SKIP() << "would check that a file is read to its end whatever size it reports; "
                    "only Wine has such a file here, its Linux pseudo-files";
  const std::string expected = ReadBytes(pseudo);
  // If this were empty, a read that stopped at the reported size of 0 would pass the comparison
  // below.
  ASSERT_FALSE(expected.empty());
  const FileResult<FileContent> content = ReadWholeFile(pseudo);
  ASSERT_TRUE(content.Ok()) << content.Error().cause;
  EXPECT_EQ(std::string(content.Get().Bytes().begin(), content.Get().Bytes().end()), expected);
}

}  // namespace
