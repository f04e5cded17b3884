// The system's wording of errors, and paths in messages, whatever their names hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "classes/SysUtils.h"
#include "engine/FileIO.h"
#include "names/TrailingNames.h"
#include "platform/win32/Win32.h"
#include "tests/TestFiles.h"

namespace {

namespace fs = std::filesystem;

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

// The texts, in English, of Windows and of Wine, which words some of them its own way.
TEST(SysErrorMessage, IsTheSystemsTextUntrimmed) {
  // Each code lists its accepted wordings whole, with the final line break, so a trimmed result
  // would match none of them.
  const struct {
    DWORD code;
    std::vector<std::string> texts;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND,
       {"The system cannot find the file specified.\r\n", "File not found.\r\n"}},
      {ERROR_ACCESS_DENIED, {"Access is denied.\r\n", "Access denied.\r\n"}},
      {ERROR_SHARING_VIOLATION,
       {"The process cannot access the file because it is being used by another process.\r\n",
        "Sharing violation.\r\n"}},
  };
  for (const auto& c : cases) {
    const std::string text = SysErrorMessage(static_cast<int>(c.code));
    EXPECT_NE(std::find(c.texts.begin(), c.texts.end(), text), c.texts.end())
        << c.code << ": \"" << text << "\"";
  }
  EXPECT_EQ(OutOfMemoryErrorCode(), static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(StreamErrors, NameTheFileAndEndInTheTrimmedSystemText) {
  const fs::path file = L"C:\\Модели\\x.ogf";
  // The reason goes in with a full stop and a line break and comes out with neither; the full stop
  // after the quoted path belongs to the message itself.
  EXPECT_EQ(EFOpenError(file, "Access is denied.\r\n").Message(),
            "Cannot open file \"C:\\Модели\\x.ogf\". Access is denied");
  EXPECT_EQ(EFCreateError(file, "Access is denied.\r\n").Message(),
            "Cannot create file \"C:\\Модели\\x.ogf\". Access is denied");
  EXPECT_EQ(EWriteError(file, "There is not enough space on the disk.\r\n").Message(),
            "Cannot write file \"C:\\Модели\\x.ogf\". There is not enough space on the disk");
  // Made without a file or a reason, the error carries a fixed text.
  EXPECT_EQ(EWriteError().Message(), "Stream write error");
}

TEST(PathText, ShowsAnIllFormedNameWithTheReplacementCharacter) {
  // The names are UTF-16 units. 0xD83D followed by 0xDE00 is a pair and gives one character,
  // U+1F600, in four UTF-8 bytes. A lone half gives one replacement character, and two halves in
  // the wrong order give two. The pair's expected text is split before its b, which the escape
  // \x80 would otherwise take as another hex digit.
  const struct {
    std::wstring name;
    std::string text;
  } cases[] = {
      {L"Модели\\x.ogf", "Модели\\x.ogf"},
      {{L'a', wchar_t(0xD83D), wchar_t(0xDE00), L'b'},
       "a\xF0\x9F\x98\x80"
       "b"},  // a pair
      {{L'a', wchar_t(0xD800), L'b'}, std::string("a") + kReplacement + "b"},
      {{L'a', wchar_t(0xDC00)}, std::string("a") + kReplacement},
      {{wchar_t(0xDC00), wchar_t(0xD800)}, std::string(kReplacement) + kReplacement},
  };
  for (const auto& c : cases) EXPECT_EQ(PathText(c.name), c.text);
}

class IllFormedNameTest : public TempDirTest {};

// The error about such a file still gives the system's reason for it.
TEST_F(IllFormedNameTest, AnErrorAboutItStillGivesTheRealCause) {
  // Built unit by unit to hold half a pair. The file is never created, so opening it has to fail.
  const fs::path file = Dir() / std::wstring{L'x', wchar_t(0xD800), L'.', L'o', L'g', L'f'};
  TStringList names;
  try {
    CollectTrailingNames(file, names);
    ADD_FAILURE() << "read a file that does not exist";
  } catch (const EFOpenError& error) {
    EXPECT_NE(error.Message().find(std::string("x") + kReplacement + ".ogf"), std::string::npos)
        << error.Message();
    // Any reason that is not empty passes; its wording is not compared.
    EXPECT_FALSE(FileErrorReason(error.Message(), "open", file).empty());
  }
}

}  // namespace
