// Only files on a disk are read: devices, consoles and pipes are refused at once, and a folder is
// refused as one.
#include <gtest/gtest.h>

#include <string>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "names/TrailingNames.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// The reason that collecting the file's names gives; the names stay empty.
std::string OpenErrorReason(const fs::path& input) {
  TStringList names;
  try {
    CollectTrailingNames(input, names);
    ADD_FAILURE() << "read " << input;
  } catch (const EFOpenError& error) {
    EXPECT_EQ(names.Count(), 0u);
    return FileErrorReason(error.Message(), "open", input);
  }
  return {};
}

TEST(Win32Input, DevicesConsolesAndPipesAreRefusedWithoutReading) {
  const fs::path pipeName =
      L"\\\\.\\pipe\\quenlarch-input-" + std::to_wstring(::GetCurrentProcessId());
  const UniqueHandle pipe =
      OwnFile(::CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT,
                                 1, 4096, 4096, 0, nullptr));
  ASSERT_TRUE(pipe);
  const std::string notSupported = kNotRegularFile;
  // A console's and a port's names too, which are never opened.
  for (const fs::path& input : {fs::path(L"NUL"), fs::path(L"\\\\.\\NUL"), fs::path(L"CON"),
                                fs::path(L"conin$"), fs::path(L"COM1:"), pipeName}) {
    SCOPED_TRACE(PathText(input));
    EXPECT_EQ(OpenErrorReason(input), notSupported);
  }
  // Under Wine, the Linux devices too: this one reads without end.
  const fs::path zeros = L"Z:\\dev\\zero";
  if (fs::exists(zeros)) {
    EXPECT_EQ(OpenErrorReason(zeros), notSupported);
  }
}

class Win32InputFolderTest : public TempDirTest {};

TEST_F(Win32InputFolderTest, AFolderIsRefusedAsAFolder) {
  EXPECT_EQ(OpenErrorReason(Dir()), "Is a folder");
}

}  // namespace
