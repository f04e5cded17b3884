// An error before Qt has started, such as one in the application's own start-up, is still shown,
// and does not end the program, as a box without Qt would. What needs Qt running is refused
// before the entry has started it.
#include <gtest/gtest.h>

#include "window/Forms.h"

namespace {

TEST(EarlyError, GoesToTheTerminalBeforeQtHasStarted) {
  ::testing::internal::CaptureStderr();
  Application->ShowException(Exception("Start failed"));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("Start failed."), std::string::npos);
}

TEST(EarlyError, AFormOrAPostedCallIsRefusedBeforeTheApplicationIsInitialised) {
  EXPECT_THROW(TForm form(nullptr), Exception);
  EXPECT_THROW(Application->Post([] {}), Exception);
}

}  // namespace
