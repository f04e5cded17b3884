#include "app/Main.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "Version.h"
#include "app/Unit1.h"
#include "window/Entry.h"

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
  std::vector<std::filesystem::path> files;
  for (int index = 1; index <= ParamCount(); ++index) files.push_back(ParamStr(index));
  Application->Post([&form, files = std::move(files)] {
    // The window just shown is on screen and active first, so that a screen reader hears the
    // command's status in its context.
    Application->ProcessMessages();
    form.FormDropFiles(&form, files);
  });
}

int ProgramEntry() {
  RunGuarded([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->SetVersion(QUENLARCH_VERSION_TEXT);
    Application->SetDesktopEntryName(kDesktopEntryName);
    Application->CreateForm(Form1);
    PostFileArgument(*Form1);
    Application->Run();
  });
  return Application->ExitCode();
}
