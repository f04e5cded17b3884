#include <gtest/gtest.h>

#include <string>

#include "classes/SysUtils.h"

namespace {

TEST(TrimSystemText, CutsTrailingControlsBlanksAndFullStops) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"Access is denied.\r\n", "Access is denied"},
      {"No such file or directory", "No such file or directory"},
      {"Odd . . .  \t", "Odd"},
      {"Keeps v1.2 inside", "Keeps v1.2 inside"},
      {"...", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TrimSystemText(c.text), c.trimmed) << c.text;
}

TEST(Exception, BaseExceptionIsTheInnermost) {
  const auto inner = std::make_shared<Exception>("inner");
  const Exception middle("middle", inner);
  const Exception outer("outer", std::make_shared<Exception>(middle));
  EXPECT_EQ(outer.BaseException().Message(), "inner");
  EXPECT_EQ(inner->BaseException().Message(), "inner");
}

// The wording differs by system, so each case looks for the words that they share; out of memory
// begins as the user's guide says on every system.
TEST(SysErrorMessage, GivesTheSystemsWordingOfTheCode) {
  const int unknown = 0x7fff1234;  // no system gives an error this number
  const struct {
    int code;
    std::string words;
  } cases[] = {
      {OutOfMemoryErrorCode(), "Not enough memory"},
      {unknown, std::to_string(unknown)},
  };
  for (const auto& c : cases) {
    EXPECT_NE(SysErrorMessage(c.code).find(c.words), std::string::npos)
        << c.code << ": \"" << SysErrorMessage(c.code) << "\"";
  }
}

}  // namespace
