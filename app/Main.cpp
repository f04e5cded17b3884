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
    Application->CreateForm(Form1);
    PostFileArgument(*Form1);
    Application->Run();
  });
}
