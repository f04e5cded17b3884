// The extract command's fixture: the real window built from its real description, with the open
// dialog and the message box answered through the seams.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "classes/SysUtils.h"
#include "names/ListFile.h"
#include "tests/TestFiles.h"
#include "tests/gui/ShownBoxes.h"
#include "window/Dialogs.h"
#include "window/Forms.h"
#include "window/Testing.h"

inline const std::string kNoNames = Bytes({'x', 0, 'y', 0, 0});
inline const std::string kOldList = "old\r\n";

// The error box shows a file error with a closing full stop and the program's title.
inline void ExpectFileErrorBox(const ShownBox& box, std::string_view verb,
                               const std::filesystem::path& file) {
  ASSERT_TRUE(box.Text.ends_with('.')) << box.Text;
  FileErrorReason(std::string_view(box.Text).substr(0, box.Text.size() - 1), verb, file);
  EXPECT_EQ(box.Caption, Application->Title());
}

class ExtractCommandTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    listFile = ListFilePath(ProgramPath());
    SetOpenDialogAnswer([this](const TOpenDialog& dialog) { return AnswerDialog(dialog); });
    form.reset(new TForm1(Application, ProgramPath()));
  }

  void TearDown() override {
    form.reset();
    SetOpenDialogAnswer(nullptr);
    TempDirTest::TearDown();
  }

  // The program that the forms write their list beside: one in this test's own folder.
  std::filesystem::path ProgramPath() const { return Dir() / "Quenlarch.exe"; }

  // Presses OK; the dialog confirms the path, or is cancelled when there is none. A confirmed
  // command then runs `whileWorking` when it lets the waiting messages through.
  void RunCommand(std::optional<std::filesystem::path> answer,
                  std::function<void()> whileWorking = {}) {
    answer_ = std::move(answer);
    whileWorking_ = std::move(whileWorking);
    form->Button1->Click();
  }

  std::filesystem::path Fixture(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = Dir() / name;
    WriteBytes(path, bytes);
    return path;
  }

  void RemoveListFile() {
    std::error_code ignored;
    std::filesystem::permissions(listFile, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(listFile, ignored);
  }

  std::filesystem::path listFile;
  std::unique_ptr<TForm1> form;
  std::vector<std::filesystem::path> namesInDialog;  // the name box's text each time it opened
  std::vector<std::string> captionsDuringWork;       // the label once the command let messages run
  std::vector<std::string> captionsUnderBox;
  std::vector<std::thread::id> boxThreads;  // the thread that showed each box
  ShownBoxes shown{[this] {
    captionsUnderBox.push_back(form->Label1->Caption());
    boxThreads.push_back(std::this_thread::get_id());
  }};
  std::vector<ShownBox>& boxes = shown.boxes;

 private:
  std::optional<std::filesystem::path> AnswerDialog(const TOpenDialog& dialog) {
    EXPECT_EQ(dialog.Filter(), "*.ogf|*.ogf");
    namesInDialog.push_back(dialog.FileName());
    // Runs when the command handles the waiting messages, just before the blocking work.
    if (answer_) {
      Application->Post([this, whileWorking = std::exchange(whileWorking_, {})] {
        captionsDuringWork.push_back(form->Label1->Caption());
        if (whileWorking) whileWorking();
      });
    }
    return answer_;
  }

  std::optional<std::filesystem::path> answer_;
  std::function<void()> whileWorking_;
};
