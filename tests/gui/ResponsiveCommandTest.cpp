// The window goes on handling its messages while the command reads, with the read held on its
// thread until the window's thread lets it go.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tests/gui/CommandFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Holds each work that the application runs aside until a call posted from it, which runs
// `whileHeld` on the window's thread, lets it go. A window that handles no messages meanwhile
// lets the work go on only after a long wait, and ReleasedInTime() tells so.
class HeldWork {
 public:
  explicit HeldWork(std::function<void()> whileHeld) : whileHeld_(std::move(whileHeld)) {
    SetAsideWorkHook([this] { Hold(); });
  }
  ~HeldWork() { SetAsideWorkHook(nullptr); }
  HeldWork(const HeldWork&) = delete;
  HeldWork& operator=(const HeldWork&) = delete;

  bool ReleasedInTime() const { return releasedInTime_; }

 private:
  void Hold() {
    Application->Post([this] {
      whileHeld_();
      const std::lock_guard lock(mutex_);
      released_ = true;
      wake_.notify_one();
    });
    std::unique_lock lock(mutex_);
    releasedInTime_ = wake_.wait_for(lock, 20s, [this] { return released_; });
  }

  std::function<void()> whileHeld_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool released_ = false;
  bool releasedInTime_ = false;
};

using ResponsiveCommandTest = ExtractCommandTest;

TEST_F(ResponsiveCommandTest, WhileReadingTheWindowHandlesMessagesAndIgnoresCommands) {
  const fs::path chosen = Fixture("chosen.ogf", kTwoNames);
  const fs::path other = Fixture("other.ogf", kNoNames);
  std::vector<std::string> captionsWhileHeld;
  const HeldWork held([&] {
    captionsWhileHeld.push_back(form->Label1->Caption());
    RunCommand(other);                       // a second OK
    form->OnDropFiles(form.get(), {other});  // a drop
  });
  RunCommand(chosen);

  EXPECT_TRUE(held.ReleasedInTime());
  EXPECT_EQ(captionsWhileHeld, std::vector<std::string>{kReadingStatus});
  EXPECT_EQ(namesInDialog.size(), 1u);
  EXPECT_EQ(form->OpenDialog1->FileName(), chosen);
  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  EXPECT_TRUE(boxes.empty());
}

// The pause after the read handles messages too: a call that posts itself again for as long as
// the status reads "Чтение..." sees the list file whole before the status turns ready.
TEST_F(ResponsiveCommandTest, ThePauseHandlesMessagesWithTheListWritten) {
  const fs::path input = Fixture("model.ogf", kTwoNames);
  bool listSeenWhileReading = false;
  std::function<void()> tick = [&] {
    if (form->Label1->Caption() != kReadingStatus) return;
    if (fs::exists(listFile) && ReadBytes(listFile) == "def\r\nabc\r\n")
      listSeenWhileReading = true;
    Application->Post(tick);
  };
  SetAsideWorkHook([&] { Application->Post(tick); });
  RunCommand(input);
  SetAsideWorkHook(nullptr);
  Application->ProcessMessages();  // the last tick, which stops

  EXPECT_TRUE(listSeenWhileReading);
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
}

// Closing the main window while it reads ends the message loop only once the command has ended,
// with the list file whole.
TEST_F(ResponsiveCommandTest, ClosingTheWindowWhileReadingWaitsForTheList) {
  const fs::path input = Fixture("model.ogf", kTwoNames);
  TForm1* mainForm = nullptr;
  Application->CreateForm(mainForm, ProgramPath());
  const std::unique_ptr<TForm1> owned(mainForm);
  ASSERT_EQ(Application->MainForm(), mainForm);
  const HeldWork held([&] { mainForm->Close(); });
  Application->Post([&] { mainForm->OnDropFiles(mainForm, {input}); });
  Application->Run();

  EXPECT_TRUE(held.ReleasedInTime());
  EXPECT_FALSE(mainForm->Visible());
  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(mainForm->Label1->Caption(), kIdleStatus);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Application->ExitCode(), 0);
}

// A command that fails after the main window was closed still shows its error, and the program
// then ends with a failure status, as nobody may have watched the window.
TEST_F(ResponsiveCommandTest, AFailureAfterTheWindowWasClosedIsShownAndTheStatusFails) {
  fs::create_directory(Dir() / "folder.ogf");
  WriteBytes(listFile, kOldList);
  TForm1* mainForm = nullptr;
  Application->CreateForm(mainForm, ProgramPath());
  const std::unique_ptr<TForm1> owned(mainForm);
  const HeldWork held([&] { mainForm->Close(); });
  Application->Post([&] { mainForm->OnDropFiles(mainForm, {Dir() / "folder.ogf"}); });
  Application->Run();

  EXPECT_TRUE(held.ReleasedInTime());
  ASSERT_EQ(boxes.size(), 1u);
  ExpectFileErrorBox(boxes[0], "open", Dir() / "folder.ogf");
  EXPECT_EQ(ReadBytes(listFile), kOldList);
  EXPECT_EQ(Application->ExitCode(), 1);
}

// An error raised by the read's thread is shown on the window's thread, after the failed step
// and before the status is ready again.
TEST_F(ResponsiveCommandTest, AnErrorOfTheWorkIsShownOnTheWindowsThread) {
  const HeldWork held([] {});
  fs::create_directory(Dir() / "folder.ogf");
  RunCommand(Dir() / "folder.ogf");

  EXPECT_TRUE(held.ReleasedInTime());
  ASSERT_EQ(boxes.size(), 1u);
  ExpectFileErrorBox(boxes[0], "open", Dir() / "folder.ogf");
  EXPECT_EQ(captionsUnderBox, std::vector<std::string>{kReadingStatus});
  EXPECT_EQ(boxThreads, std::vector{std::this_thread::get_id()});
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
}

}  // namespace
