// Runs the window tests with the application object initialised, as the program's entry does.
#include <gtest/gtest.h>

#include "window/Forms.h"

namespace {

// Initialised only when tests run, so that listing them needs no display.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);
  return RUN_ALL_TESTS();
}
