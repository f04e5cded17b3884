#include "app/Unit1.h"

#include <chrono>
#include <utility>

#include "app/Unit1Form.h"
#include "names/ListFile.h"
#include "names/TrailingNames.h"

TForm1* Form1 = nullptr;

namespace {

using namespace std::chrono_literals;

// Long enough for "Чтение..." to be read even when the file takes no time at all.
constexpr auto kReadingPause = 500ms;

// What the OK button's hint says: where the names go, with the list file's full path.
std::string ListFileHint(const std::filesystem::path& listFile) {
  return "Choose a file: the names at its end go to " + PathText(listFile);
}

void ExtractNames(const std::filesystem::path& inputPath, const std::filesystem::path& exeName) {
  TStringList names;  // released however this scope is left
  CollectTrailingNames(inputPath, names);
  WriteListFile(names, exeName);
}

// Marks the form busy for as long as it lives: the flag keeps further commands out, and a drag
// over the window shows that it cannot be dropped.
class BusyScope {
 public:
  BusyScope(TForm& form, bool& flag) : form_(form), flag_(flag) {
    flag_ = true;
    form_.SetDropsEnabled(false);
  }
  ~BusyScope() {
    form_.SetDropsEnabled(true);
    flag_ = false;
  }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  TForm& form_;
  bool& flag_;
};

}  // namespace

TForm1::TForm1(TComponent* owner, std::filesystem::path exeName)
    : TForm(owner), exeName_(std::move(exeName)) {
  ReadForm(Unit1Form(), {{"Label1", Label1}, {"Button1", Button1}, {"OpenDialog1", OpenDialog1}},
           {{"Button1Click", [this](TObject* sender) { Button1Click(sender); }},
            {"FormDropFiles",
             [this](TObject* sender, const std::vector<std::filesystem::path>& fileNames) {
               FormDropFiles(sender, fileNames);
             }}});
  // The window looks as designed; only the hint tells where the list goes.
  Button1->SetHint(ListFileHint(ListFilePath(exeName_)));
}

void TForm1::Button1Click(TObject* /*sender*/) {
  if (working_) return;
  if (!OpenDialog1->Execute()) return;
  ExtractFile(OpenDialog1->FileName());
}

void TForm1::FormDropFiles(TObject* /*sender*/,
                           const std::vector<std::filesystem::path>& fileNames) {
  if (working_ || fileNames.empty()) return;
  // Each file's names would replace the last one's in the one list.
  if (fileNames.size() > 1) throw Exception(kOneFileOnly);
  OpenDialog1->SetFileName(fileNames.front());
  ExtractFile(fileNames.front());
}

void TForm1::ExtractFile(const std::filesystem::path& input) {
  const std::filesystem::path inputPath = input;  // the caller's may change while messages run
  const BusyScope busy(*this, working_);
  Label1->SetCaption(kReadingStatus);
  Application->ProcessMessages();  // paint the new caption before the work starts
  try {
    // The window goes on answering meanwhile; the flag above keeps further commands out.
    Application->RunAside([this, &inputPath] { ExtractNames(inputPath, exeName_); });
    Application->HandleMessagesFor(kReadingPause);
  } catch (...) {
    // Shown here rather than by the loop so that the window is idle again once the box closes.
    Application->HandleException();
  }
  Label1->SetCaption(kIdleStatus);
}
