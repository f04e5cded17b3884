// The program's arguments come from the wide command line, so that no character of a path is lost.
#include <gtest/gtest.h>

#include "platform/win32/CommandLine.h"

namespace {

namespace fs = std::filesystem;

TEST(Win32CommandLineTest, SplitsTheArgumentsAfterTheProgramKeepingEveryCharacter) {
  const struct {
    const wchar_t* commandLine;
    std::vector<fs::path> arguments;
  } cases[] = {
      {L"Quenlarch.exe", {}},
      {LR"("C:\Program Files\Quenlarch.exe" "C:\Модели\файл ✓.ogf")", {LR"(C:\Модели\файл ✓.ogf)"}},
      {LR"(Quenlarch.exe C:\a.ogf "D:\b c.ogf")", {LR"(C:\a.ogf)", LR"(D:\b c.ogf)"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandLineArguments(c.commandLine), c.arguments) << fs::path(c.commandLine);
  }
}

}  // namespace
