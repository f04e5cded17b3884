// The main window: a status label, the OK button and the open dialog.
#pragma once

#include <filesystem>

#include "classlib/Dialogs.h"
#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"

inline constexpr char kIdleStatus[] = "Готовность";
inline constexpr char kReadingStatus[] = "Чтение...";

class TForm1 : public TForm {
 public:
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

  explicit TForm1(TComponent* owner);
  // The extract command: asks for a file and writes its trailing names to the list file.
  void Button1Click(TObject* sender);
  // Runs the command on a chosen file.
  void ExtractFile(const std::filesystem::path& input);

 private:
  bool working_ = false;  // a command is running: further presses and drops do nothing
};

extern TForm1* Form1;
