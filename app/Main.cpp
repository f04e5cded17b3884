#include "app/Main.h"

#include "app/Unit1.h"
#include "app/version.h"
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

int ProgramEntry() {
  return RunGuarded([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->SetVersion(QUENLARCH_VERSION_TEXT);
    Application->SetDesktopEntryName(kDesktopEntryName);
    Application->CreateForm(Form1);
    Application->Run();
  });
}
