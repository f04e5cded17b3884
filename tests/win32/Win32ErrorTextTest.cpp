#include <gtest/gtest.h>

#include "classlib/SysUtils.h"
#include "classlib/win32/Win32.h"

namespace {

// The system's own wording, straight from FormatMessageW, as UTF-8.
std::string SystemText(DWORD code) {
  wchar_t text[512];
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, 512, nullptr);
  std::string utf8(4 * length, '\0');
  utf8.resize(::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), utf8.data(),
                                    static_cast<int>(utf8.size()), nullptr, nullptr));
  return utf8;
}

TEST(SysErrorMessage, IsTheSystemsTextUntrimmed) {
  for (const DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION}) {
    const std::string text = SystemText(code);
    ASSERT_FALSE(text.empty()) << code;
    EXPECT_EQ(SysErrorMessage(static_cast<int>(code)), text) << code;
  }
  EXPECT_EQ(OutOfMemoryErrorCode(), static_cast<int>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(StreamErrors, NameTheFileAndEndInTheTrimmedSystemText) {
  const std::filesystem::path file = L"C:\\Модели\\x.ogf";
  const std::string text = SystemText(ERROR_ACCESS_DENIED);
  const std::string trimmed = text.substr(0, text.find_last_not_of(" .\r\n") + 1);
  ASSERT_LT(trimmed.size(), text.size()) << "the system's text had nothing to trim";

  EXPECT_EQ(EFOpenError(file, text).Message(),
            "Cannot open file \"C:\\Модели\\x.ogf\". " + trimmed);
  EXPECT_EQ(EFCreateError(file, text).Message(),
            "Cannot create file \"C:\\Модели\\x.ogf\". " + trimmed);
  EXPECT_EQ(EWriteError().Message(), "Stream write error");
}

}  // namespace
