// How errors reach the user: the error box's text and caption, and the entry function's catch.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "app/Main.h"
#include "classlib/Dialogs.h"
#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"

namespace {

class ErrorDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMessageBoxAnswer([this](const TMessageBox& box) { boxes.push_back(box); });
  }
  void TearDown() override { SetMessageBoxAnswer(nullptr); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TMessageBox& box : boxes) texts.push_back(box.Text);
    return texts;
  }

  std::vector<TMessageBox> boxes;
};

TEST_F(ErrorDisplayTest, TextIsTheInnermostMessageWithAFullStopAfterHigherCharacters) {
  const auto wrapped = [](std::string outer, std::string inner) {
    return Exception(std::move(outer), std::make_shared<Exception>(std::move(inner)));
  };
  const struct {
    Exception error;
    std::string text;
  } cases[] = {
      {Exception("Disk full"), "Disk full."},
      {Exception("Done."), "Done."},
      {Exception("Why?"), "Why?."},   // '?' comes after '.'
      {Exception("C:/"), "C:/."},     // so does '/'
      {Exception("Stop!"), "Stop!"},  // '!' comes before '.'
      {Exception("a,"), "a,"},
      {Exception("Ошибка"), "Ошибка."},  // the last byte of a UTF-8 letter is above '.'
      {Exception(""), ""},
      {wrapped("outer", "inner"), "inner."},
      {wrapped("outer", ""), "outer."},
  };
  for (const auto& c : cases) {
    boxes.clear();
    Application->ShowException(c.error);
    ASSERT_EQ(boxes.size(), 1u) << c.error.Message();
    EXPECT_EQ(boxes[0].Text, c.text);
    EXPECT_EQ(boxes[0].Caption, Application->Title());
    EXPECT_EQ(boxes[0].Type, TMsgDlgType::mtError);
  }
}

TEST_F(ErrorDisplayTest, TitleIsTheProgramNameUpToItsFirstDot) {
  EXPECT_EQ(Application->Title(), "gui_tests");
}

TEST_F(ErrorDisplayTest, EntryCatchShowsExceptionsAndAnyOtherErrorWithAnEmptyMessage) {
  const struct {
    const char* what;
    std::function<void()> steps;
    std::vector<std::string> texts;
  } cases[] = {
      {"no error", [] {}, {}},
      {"Exception", [] { throw Exception("Start failed"); }, {"Start failed."}},
      {"standard error", [] { throw std::runtime_error("not shown"); }, {""}},
      {"anything else", [] { throw 42; }, {""}},
  };
  for (const auto& c : cases) {
    boxes.clear();
    EXPECT_EQ(RunGuarded(c.steps), 0) << c.what;
    EXPECT_EQ(Texts(), c.texts) << c.what;
  }
}

// An error that leaves an event handler is shown, and the program carries on.
TEST_F(ErrorDisplayTest, AnErrorLeavingAClickHandlerIsShown) {
  const std::unique_ptr<TForm> form(new TForm(Application));
  auto* button = new TButton(form.get());
  button->OnClick = [](TObject*) { throw Exception("Handler failed"); };
  button->Click();
  button->Click();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Handler failed.", "Handler failed."}));
}

}  // namespace
