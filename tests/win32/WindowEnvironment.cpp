// The window tests start the application object once, as the program's entry does, before any
// form is made, and end it after them.
#include <gtest/gtest.h>

#include "window/Entry.h"
#include "window/Forms.h"

namespace {

// Started only when tests run, so that listing them starts nothing.
class ApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { Application->Initialize(); }
  void TearDown() override { ShutDownApplication(); }
};

const ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
