#include "app/Main.h"

#include "app/Unit1.h"
#include "classlib/Entry.h"

int RunGuarded(const std::function<void()>& steps) {
  try {
    steps();
  } catch (const Exception& error) {
    Application->ShowException(error);
  } catch (...) {
    Application->ShowException(Exception(""));
  }
  return 0;
}

int ProgramEntry() {
  return RunGuarded([] {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
  });
}
