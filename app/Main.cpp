#include "app/Main.h"

#include "Version.h"
#include "app/Unit1.h"
#include "classlib/Entry.h"

namespace {

// The name of res/quenlarch.desktop, by which Linux desktops match the window to its entry.
constexpr char kDesktopEntryName[] = "quenlarch";

}  // namespace

int RunGuarded(const std::function<void()>& steps) noexcept {
  try {
    steps();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    // The entry function's rule: an error of any other kind may carry no text fit for the user.
    Application->ShowException(Exception(""));
  }
  return 0;
}

void PostFileArgument(TForm1& form) {
  if (ParamCount() == 0) return;
  if (ParamCount() > 1) {
    Application->Post([] { throw Exception(kOneFileOnly); });
    return;
  }
  Application->Post([&form, file = ParamStr(1)] { form.FormDropFile(&form, file); });
}

int ProgramEntry() {
  return RunGuarded([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->SetVersion(QUENLARCH_VERSION_TEXT);
    Application->SetDesktopEntryName(kDesktopEntryName);
    Application->CreateForm(Form1);
    PostFileArgument(*Form1);
    Application->Run();
  });
}
