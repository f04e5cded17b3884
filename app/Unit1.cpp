#include "app/Unit1.h"

#include <chrono>

#include "app/Unit1Form.h"
#include "names/ListFile.h"
#include "names/TrailingNames.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* owner) : TForm(owner) {
  ReadForm(Unit1Form(), {{"Label1", Label1}, {"Button1", Button1}, {"OpenDialog1", OpenDialog1}},
           {{"Button1Click", [this](TObject* sender) { Button1Click(sender); }}});
}

namespace {

void ExtractNames(const std::filesystem::path& inputPath) {
  TStringList names;  // released however this scope is left
  CollectTrailingNames(inputPath, names);
  WriteListFile(names);
}

}  // namespace

void TForm1::Button1Click(TObject* /*sender*/) {
  using namespace std::chrono_literals;
  if (!OpenDialog1->Execute()) return;
  Label1->SetCaption(kReadingStatus);
  Application->ProcessMessages();  // paint the new caption before the blocking work
  try {
    ExtractNames(OpenDialog1->FileName());
    Sleep(500ms);
  } catch (...) {
    // Shown here rather than by the loop so that the window is idle again once the box closes.
    Application->HandleException();
  }
  Label1->SetCaption(kIdleStatus);
}
