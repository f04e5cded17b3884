// Main windows created, used and destroyed over and over in one run: nothing of one outlives it
// for a later one, or the application, to trip on.
#include <gtest/gtest.h>

#include <memory>

#include "app/Unit1.h"
#include "window/Testing.h"

namespace {

TEST(FormLifetime, MainFormsComeAndGoAndTheApplicationForgetsEach) {
  SetOpenDialogAnswer([](const TOpenDialog&) { return std::nullopt; });
  for (int round = 0; round < 3; ++round) {
    TForm1* created = nullptr;
    Application->CreateForm(created);
    std::unique_ptr<TForm1> form(created);
    ASSERT_EQ(Application->MainForm(), form.get()) << round;
    form->Show();
    form->Button1->Click();
    form->Label1->SetCaption(kReadingStatus);
    Application->ProcessMessages();
    form.reset();
    EXPECT_EQ(Application->MainForm(), nullptr) << round;
    Application->ProcessMessages();
  }
  SetOpenDialogAnswer(nullptr);
}

}  // namespace
