// Runs the window tests with the application object initialised, and ended after them, as the
// program's entry point does.
#include <gtest/gtest.h>

#include "window/Entry.h"
#include "window/Forms.h"

namespace {

// Initialised only when tests run, so that listing them needs no display.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
  void TearDown() override { ShutDownApplication(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
