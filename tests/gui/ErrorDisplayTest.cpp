// How errors reach the user: the error box's text and caption, the entry function's catch, and
// the display itself, which carries on whatever fails inside it.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "app/Main.h"
#include "tests/gui/FailingAllocations.h"
#include "tests/gui/ShownBoxes.h"
#include "window/Forms.h"
#include "window/StdCtrls.h"

namespace {

namespace fs = std::filesystem;

// Longer than any text that a string keeps without memory of its own.
constexpr char kLongMessage[] = "The disk that holds the list is full";

// The system's wording of "out of memory", as the error box shows it.
std::string OutOfMemoryText() {
  return TrimSystemText(SysErrorMessage(OutOfMemoryErrorCode()));
}

void HandleCurrent(const std::function<void()>& fail) {
  try {
    fail();
  } catch (...) {
    Application->HandleException();
  }
}

TEST(ErrorBox, TextIsTheInnermostMessageWithAFullStopAfterHigherCharacters) {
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
    ShownBoxes shown;
    Application->ShowException(c.error);
    ASSERT_EQ(shown.boxes.size(), 1u) << c.error.Message();
    EXPECT_EQ(shown.boxes[0].Text, c.text);
    EXPECT_EQ(shown.boxes[0].Caption, "gui_tests");
  }
}

TEST(ErrorBox, ErrorsOfOtherKindsShowWhatTheySayAndOutOfMemoryTheSystemsText) {
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string text;
  } cases[] = {
      {"a standard error", [] { throw std::runtime_error("Bad thing"); }, "Bad thing."},
      {"out of memory", [] { throw std::bad_alloc(); }, OutOfMemoryText() + "."},
      {"anything else", [] { throw 42; }, ""},
  };
  for (const auto& c : cases) {
    ShownBoxes shown;
    HandleCurrent(c.fail);
    EXPECT_EQ(shown.Texts(), std::vector<std::string>{c.text}) << c.what;
  }
}

TEST(ErrorBox, TitleIsTheProgramFileNameUpToItsFirstDotWithTheRestInLowerCase) {
  const struct {
    fs::path exeName;
    std::string title;
  } cases[] = {
      {u8"Quenlarch.exe", "Quenlarch"},
      {u8"QUENLARCH.EXE", "Quenlarch"},
      {u8"tool.v2.exe", "tool"},
      {u8"NoDot", "Nodot"},
      {u8"ÉCLAIR.exe", "Éclair"},
      {u8"ПРОГРАММА.exe", "Программа"},
      {u8".hidden", ""},
      {fs::path(u8"Some.Dir") / u8"Tool.bin", "Tool"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TApplication::DefaultTitle(c.exeName), c.title) << PathText(c.exeName);
  }
  EXPECT_EQ(Application->Title(), "gui_tests");
}

TEST(ErrorBox, EntryCatchShowsExceptionsAndAnyOtherErrorWithAnEmptyMessage) {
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
    ShownBoxes shown;
    EXPECT_EQ(RunGuarded(c.steps), 0) << c.what;
    EXPECT_EQ(shown.Texts(), c.texts) << c.what;
  }
}

// An error that leaves an event handler is shown, and the program carries on. A box that fails to
// show is tried once more with the bare message; one that fails again is given up. Either way the
// next error shows in full.
TEST(ErrorBox, ABoxThatFailsToShowIsTriedPlainerThenGivenUp) {
  const struct {
    int failures;
    std::vector<std::string> texts;
  } cases[] = {
      {0, {"Handler failed.", "Handler failed."}},
      {1, {"Handler failed", "Handler failed."}},
      {2, {"Handler failed."}},
  };
  for (const auto& c : cases) {
    int attempts = 0;
    ShownBoxes shown([&] {
      if (++attempts <= c.failures) throw std::runtime_error("the box failed");
    });
    const std::unique_ptr<TForm> form(new TForm(Application));
    auto* button = new TButton(form.get());
    int clicks = 0;
    button->OnClick = [&clicks](TObject*) {
      ++clicks;
      throw Exception("Handler failed");
    };
    button->Click();
    button->Click();
    EXPECT_EQ(clicks, 2) << c.failures;
    EXPECT_EQ(shown.Texts(), c.texts) << c.failures;
  }
}

// With no memory left, the box cannot be built: the bare message shows, with the title kept
// from the start. Out of memory itself shows the system's text kept from the start.
TEST(ErrorBox, WithNoMemoryLeftTheBareMessageStillShows) {
  const struct {
    const char* what;
    std::function<void()> fail;
    std::string text;
  } cases[] = {
      {"an error of the library", [] { throw Exception(kLongMessage); }, kLongMessage},
      {"out of memory", [] { throw std::bad_alloc(); }, OutOfMemoryText()},
  };
  for (const auto& c : cases) {
    ShownBoxes shown(&FailingAllocations::Stop);
    std::exception_ptr error;
    try {
      c.fail();
    } catch (...) {
      error = std::current_exception();
    }
    {
      const FailingAllocations noMemory;
      try {
        std::rethrow_exception(error);
      } catch (...) {
        Application->HandleException();
      }
    }
    ASSERT_EQ(shown.boxes.size(), 1u) << c.what;
    EXPECT_EQ(shown.boxes[0].Text, c.text) << c.what;
    EXPECT_EQ(shown.boxes[0].Caption, "gui_tests") << c.what;
  }
}

}  // namespace
