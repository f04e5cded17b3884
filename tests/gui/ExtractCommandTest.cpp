// The extract command, driven through the real window built from its real description, with the
// open dialog and the message box answered through the seams.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "app/Main.h"
#include "tests/gui/CommandFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The tests start the command by a press, a drop or a posted argument and then compare what it
// leaves behind: the bytes of listFile, the boxes recorded and the label, which reads kIdleStatus
// once the command is over. Calls queued with Application->Post run when waiting messages are let
// through, so a test can look at the command, or disturb it, halfway.
TEST_F(ExtractCommandTest, CancelChangesNothing) {
  RunCommand(std::nullopt);
  EXPECT_FALSE(fs::exists(listFile));

  // The first cancel shows that no list is created, this second one that an existing list keeps
  // its bytes.
  WriteBytes(listFile, kOldList);
  RunCommand(std::nullopt);
  EXPECT_EQ(ReadBytes(listFile), kOldList);

  // Two entries prove that the dialog opened both times, so the unchanged list is not owed to a
  // command that never started.
  EXPECT_EQ(namesInDialog.size(), 2u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
}

TEST_F(ExtractCommandTest, WritesTheNamesLastFirstAndIsReadyAHalfSecondLater) {
  RunCommand(Fixture("model.ogf", kTwoNames));
  // Taken on the file clock as soon as the command returns, so that it can be subtracted from by
  // the list's write time: written at 10.0 s, the command may return at 10.5 s at the earliest.
  const auto finished = fs::file_time_type::clock::now();

  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(captionsDuringWork, std::vector<std::string>{kReadingStatus});
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  EXPECT_GE(finished - fs::last_write_time(listFile), 500ms);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ExtractCommandTest, TwoCommandsInARowTheSecondReplacesTheFirst) {
  const fs::path first = Fixture("first.ogf", kTwoNames);
  RunCommand(first);
  RunCommand(Fixture("second.OGF", kNoNames));

  // An empty file, not a missing one: an input without names still replaces the two lines of the
  // first command.
  EXPECT_EQ(ReadBytes(listFile), "");
  // The dialog opens with no name the first time, and the second time with the file confirmed
  // before.
  EXPECT_EQ(namesInDialog, (std::vector<fs::path>{fs::path(), first}));
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ExtractCommandTest, AnInputThatCannotBeReadIsReportedAndTheListFileKept) {
  // A folder passes a check for existence, so the two inputs cover a name with nothing behind it
  // and one that is there but is no file.
  fs::create_directory(Dir() / "folder.ogf");
  for (const fs::path& input : {Dir() / "missing.ogf", Dir() / "folder.ogf"}) {
    SCOPED_TRACE(PathText(input));
    WriteBytes(listFile, kOldList);
    boxes.clear();
    RunCommand(input);

    // The old bytes would be lost if the list were emptied before the input had been read.
    EXPECT_EQ(ReadBytes(listFile), kOldList);
    ASSERT_EQ(boxes.size(), 1u);
    ExpectFileErrorBox(boxes[0], "open", input);
    EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  }
}

TEST_F(ExtractCommandTest, AListFileThatCannotBeCreatedIsReportedAndTheWindowIsReadyAgain) {
  const fs::path input = Fixture("model.ogf", kTwoNames);
  const struct {
    const char* what;
    std::function<void()> block;
    // Empty where the obstacle is a folder, which has no bytes to compare.
    std::optional<std::string> keptBytes;
  } cases[] = {
      {"a read-only list file",
       [&] {
         WriteBytes(listFile, kOldList);
         // Only the write bits go; the read bits stay, so that the bytes can be compared
         // afterwards.
         fs::permissions(listFile,
                         fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                         fs::perm_options::remove);
       },
       kOldList},
      {"a folder in its place", [&] { fs::create_directory(listFile); }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The read-only file of the first case would otherwise stand where the second creates its
    // folder.
    RemoveListFile();
    c.block();
    boxes.clear();
    captionsUnderBox.clear();
    RunCommand(input);

    ASSERT_EQ(boxes.size(), 1u);
    ExpectFileErrorBox(boxes[0], "create", listFile);
    // The box comes up while the label still shows the reading status; the idle one returns only
    // after the answer.
    EXPECT_EQ(captionsUnderBox, std::vector<std::string>{kReadingStatus});
    EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
    if (c.keptBytes) {
      EXPECT_EQ(ReadBytes(listFile), *c.keptBytes);
    }
  }
}

// A file dropped on the window: the same command, and the dialog's remembered file afterwards.
TEST_F(ExtractCommandTest, ADroppedFileRunsTheCommandAndBecomesTheDialogsFile) {
  const fs::path input = Fixture("dropped.ogf", kTwoNames);
  // Queued before the drop, so that it runs inside the command and records the label at work.
  Application->Post([this] { captionsDuringWork.push_back(form->Label1->Caption()); });
  form->OnDropFiles(form.get(), {input});

  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(captionsDuringWork, std::vector<std::string>{kReadingStatus});
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  EXPECT_TRUE(boxes.empty());
  // A cancelled dialog is enough to see which name it opens with.
  RunCommand(std::nullopt);
  EXPECT_EQ(namesInDialog, std::vector<fs::path>{input});
}

TEST_F(ExtractCommandTest, ADropWhileACommandRunsDoesNothing) {
  const fs::path chosen = Fixture("chosen.ogf", kTwoNames);
  // This input would leave an empty list, so the bytes below tell which of the two files was
  // extracted.
  const fs::path dropped = Fixture("dropped.ogf", kNoNames);
  // Runs while the command lets the waiting messages through.
  Application->Post([&] { form->OnDropFiles(form.get(), {dropped}); });
  RunCommand(chosen);

  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(form->OpenDialog1->FileName(), chosen);
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
}

// Several files dropped at once: none is read, the list stays, and one box says why.
TEST_F(ExtractCommandTest, ADropOfSeveralFilesReadsNoneAndSaysSo) {
  const fs::path first = Fixture("first.ogf", kTwoNames);
  const fs::path second = Fixture("second.ogf", kNoNames);
  WriteBytes(listFile, kOldList);
  Application->Post([&] { form->OnDropFiles(form.get(), {first, second}); });
  Application->ProcessMessages();

  EXPECT_EQ(ReadBytes(listFile), kOldList);
  // The message has no full stop of its own; the error box adds it.
  EXPECT_EQ(shown.Texts(), std::vector<std::string>{std::string(kOneFileOnly) + "."});
  EXPECT_EQ(captionsUnderBox, std::vector<std::string>{kIdleStatus});
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  EXPECT_TRUE(form->OpenDialog1->FileName().empty());
}

// The program started with files, as a file manager's "Open with" starts it.
TEST_F(ExtractCommandTest, OneFileArgumentRunsTheCommandAndMoreAreAnError) {
  const fs::path input = Dir() / u8"модель ✓.ogf";
  WriteBytes(input, kTwoNames);
  const struct {
    const char* what;
    std::vector<fs::path> arguments;
    // Empty means that no list file may exist afterwards.
    std::optional<std::string> listBytes;
    std::vector<std::string> boxTexts;
  } cases[] = {
      {"none", {}, std::nullopt, {}},
      {"one", {input}, "def\r\nabc\r\n", {}},
      {"two", {input, input}, std::nullopt, {std::string(kOneFileOnly) + "."}},
      {"two with a list", {input, input}, kOldList, {std::string(kOneFileOnly) + "."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveListFile();
    // An empty optional equals no string, so only the last case starts with an old list.
    if (c.listBytes == kOldList) WriteBytes(listFile, kOldList);
    boxes.clear();
    SetProgramArguments(c.arguments);
    PostFileArgument(*form);
    // The argument is only queued by the call above; the command runs here.
    Application->ProcessMessages();

    EXPECT_EQ(fs::exists(listFile), c.listBytes.has_value());
    if (c.listBytes) {
      EXPECT_EQ(ReadBytes(listFile), *c.listBytes);
    }
    EXPECT_EQ(shown.Texts(), c.boxTexts);
    EXPECT_EQ(form->Label1->Caption(), kIdleStatus);
  }
  // The arguments are not part of the window, so they are cleared for the tests that follow.
  SetProgramArguments({});
  EXPECT_EQ(form->OpenDialog1->FileName(), input);
}

// A press while the command runs, here at its one pass through the waiting messages, opens no
// second dialog; the file confirmed first is the one extracted, and the button works again after.
TEST_F(ExtractCommandTest, APressWhileTheCommandRunsDoesNothing) {
  const fs::path first = Fixture("first.ogf", kTwoNames);
  const fs::path second = Fixture("second.ogf", kNoNames);
  RunCommand(first, [&] { RunCommand(second); });

  EXPECT_EQ(namesInDialog.size(), 1u);
  EXPECT_EQ(ReadBytes(listFile), "def\r\nabc\r\n");
  EXPECT_EQ(form->Label1->Caption(), kIdleStatus);

  // With the first command over, the same file is accepted, and its empty list shows that it was
  // read.
  RunCommand(second);
  EXPECT_EQ(namesInDialog.size(), 2u);
  EXPECT_EQ(ReadBytes(listFile), "");
  EXPECT_TRUE(boxes.empty());
}

}  // namespace
