// The list file's replacement as Windows sees it: a saver killed at any moment leaves nothing
// behind, the temporary file is hidden and the list is not, what killed savers left is swept
// (only what nobody holds), and a rename that fails is a create error.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "engine/win32/LongPath.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"
#include "tests/TestFiles.h"
#include "tests/win32/OwnedProcess.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kOldList[] = "old\r\n";

// The program that saves over its argument in a loop; it lies beside this one.
fs::path ReplaceLoopProgram() {
  return ExeName().parent_path() / "replace_loop.exe";
}

OwnedProcess Start(const fs::path& program, const fs::path& argument) {
  std::wstring commandLine = L"\"" + program.native() + L"\" \"" + argument.native() + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &started)) {
    ADD_FAILURE() << "cannot start " << program << ": " << ::GetLastError();
    return {};
  }
  return OwnedProcess(started);
}

class Win32ReplaceTest : public TempDirTest {
 protected:
  fs::path ListFile() const { return Dir() / "Quenlarch.txt"; }
  // Whether the saver's temporary file holds bytes yet: it is marked for deletion before that.
  // Counts the temporary files seen not hidden.
  bool SaverIsWriting(int& shown) const {
    for (const fs::path& entry : Entries(Dir())) {
      std::error_code gone;
      const auto size = fs::file_size(entry, gone);
      if (entry == ListFile() || gone || size == 0) continue;
      const DWORD attributes = ::GetFileAttributesW(entry.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) == 0)
        ++shown;
      return true;
    }
    return false;
  }
  bool ListIsHidden() const {
    return (::GetFileAttributesW(ListFile().c_str()) & FILE_ATTRIBUTE_HIDDEN) != 0;
  }
  // Whether the folder holds the list file and nothing else, waiting a while for the system to
  // finish with a process that was killed.
  bool OnlyTheListFileIsLeft() const {
    for (int wait = 0; wait < 600; ++wait) {  // a minute, for a loaded machine
      if (Entries(Dir()) == std::vector<fs::path>{ListFile()}) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }
};

TEST_F(Win32ReplaceTest, ASaverKilledWhileWritingLeavesNothingBehind) {
  WriteBytes(ListFile(), kOldList);
  const std::string newList(std::size_t{16} << 20, 'n');
  for (int kill = 0; kill < 3; ++kill) {
    SCOPED_TRACE(kill);
    OwnedProcess saver = Start(ReplaceLoopProgram(), ListFile());
    ASSERT_TRUE(saver);
    bool writing = false;
    int shown = 0;
    while (!writing && ::WaitForSingleObject(saver.Handle(), 0) == WAIT_TIMEOUT)
      writing = SaverIsWriting(shown);
    ASSERT_TRUE(writing) << "the saver ended by itself";
    EXPECT_EQ(shown, 0) << "the temporary file is not hidden";
    saver.Kill();
    EXPECT_TRUE(OnlyTheListFileIsLeft()) << Entries(Dir()).size() << " entries";
    const std::string list = ReadBytes(ListFile());
    EXPECT_TRUE(list == kOldList || list == newList) << list.size() << " bytes";
    EXPECT_FALSE(ListIsHidden());
  }
}

// A list that the save left hidden would be refused by the next save.
TEST_F(Win32ReplaceTest, TheSavedListIsNotHiddenAndSavesAgain) {
  for (const char* names : {"first", "second"}) {
    List({names}).SaveToFile(ListFile());
    EXPECT_EQ(ReadBytes(ListFile()), std::string(names) + "\r\n");
    EXPECT_FALSE(ListIsHidden()) << names;
  }
}

TEST_F(Win32ReplaceTest, ASaveSweepsTheLeftoversOfKilledSavesButNoFileInUseOrOfAnotherName) {
  const std::vector<fs::path> leftovers = {Dir() / ".Quenlarch.txt.4711-1.tmp",
                                           Dir() / ".Quenlarch.txt.12-345.tmp"};
  const std::vector<fs::path> kept = {
      Dir() / ".Quenlarch.txt.4711-1.tmp.keep", Dir() / ".Quenlarch.txt.x-1.tmp",
      Dir() / "Quenlarch.txt.4711-1.tmp",       Dir() / ".Other.txt.4711-1.tmp",
      Dir() / ".Quenlarch.txt.99-2.tmp",   // in use
      Dir() / ".Quenlarch.txt.99-3.tmp"};  // in use by one that lets others delete it
  for (const auto& file : leftovers) WriteBytes(file, "partial");
  for (const auto& file : kept) WriteBytes(file, "partial");
  UniqueHandle inUse =
      OwnFile(::CreateFileW(kept[4].c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
  UniqueHandle sharedForDeletion =
      OwnFile(::CreateFileW(kept[5].c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(inUse && sharedForDeletion);

  List({"new"}).SaveToFile(ListFile());
  // A file marked for deletion goes once its last handle closes.
  inUse.reset();
  sharedForDeletion.reset();
  EXPECT_EQ(ReadBytes(ListFile()), "new\r\n");
  std::vector<fs::path> expected = kept;
  expected.push_back(ListFile());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Entries(Dir()), expected);
}

// The list's path fits the old limit of MAX_PATH, but its temporary file's, longer, does not.
TEST_F(Win32ReplaceTest, SavesWhereOnlyTheTemporaryFilesPathIsLongerThanTheOldLimit) {
  const std::wstring extended = ExtendedLengthPath(Dir());
  std::wstring folder = extended.substr(extended.find(L':') - 1);  // as a user gives it
  while (folder.size() + 31 + std::size(L"\\Quenlarch.txt") <= MAX_PATH) {
    folder += L"\\" + std::wstring(30, L'd');
    ASSERT_TRUE(::CreateDirectoryW(ExtendedLengthPath(folder).c_str(), nullptr));
  }
  const fs::path list = folder + L"\\Quenlarch.txt";
  ASSERT_LT(list.native().size(), std::size_t{MAX_PATH});
  List({"deep"}).SaveToFile(list);
  List({"deeper"}).SaveToFile(list);
  EXPECT_EQ(ReadBytes(ExtendedLengthPath(list)), "deeper\r\n");
}

// Another program holds the list without letting it be deleted, but lets it be written: the
// rename over it is what fails.
TEST_F(Win32ReplaceTest, AFailedRenameIsACreateErrorWithTheSystemsReasonAndTheOldListStays) {
  WriteBytes(ListFile(), kOldList);
  {
    const UniqueHandle holder = OwnFile(::CreateFileW(ListFile().c_str(), FILE_READ_ATTRIBUTES,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    try {
      List({"new"}).SaveToFile(ListFile());
      ADD_FAILURE() << "replaced a list that another holds";
    } catch (const EFCreateError& error) {
      EXPECT_EQ(FileErrorReason(error.Message(), "create", ListFile()),
                TrimSystemText(SysErrorMessage(ERROR_ACCESS_DENIED)));
    } catch (const Exception& error) {
      ADD_FAILURE() << "not a create error: " << error.Message();
    }
  }
  EXPECT_EQ(ReadBytes(ListFile()), kOldList);
  EXPECT_EQ(Entries(Dir()), std::vector<fs::path>{ListFile()});
}

}  // namespace
