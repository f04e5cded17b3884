// The main window: a status label, the OK button and the open dialog.
#pragma once

#include <filesystem>
#include <vector>

#include "classes/SysUtils.h"
#include "window/Dialogs.h"
#include "window/Forms.h"
#include "window/StdCtrls.h"

inline constexpr char kIdleStatus[] = "Готовность";
inline constexpr char kReadingStatus[] = "Чтение...";
// Shown for more than one file at once, dropped or given as arguments.
inline constexpr char kOneFileOnly[] = "Quenlarch takes one file at a time";

class TForm1 : public TForm {
 public:
  TButton* Button1 = nullptr;
  TLabel* Label1 = nullptr;
  TOpenDialog* OpenDialog1 = nullptr;

  // The list file goes beside the program at exeName: the running one, unless a test gives a
  // program path in a folder of its own.
  explicit TForm1(TComponent* owner, std::filesystem::path exeName = ExeName());
  // The extract command: asks for a file and writes its trailing names to the list file.
  void Button1Click(TObject* sender);
  // A file dropped on the window runs the same command on it; so does the program's file
  // argument. Several files at once are refused with an error, and none of them is read.
  void FormDropFiles(TObject* sender, const std::vector<std::filesystem::path>& fileNames);
  // Runs the command on a chosen file.
  void ExtractFile(const std::filesystem::path& input);

 private:
  const std::filesystem::path exeName_;  // the program beside which the list file goes
  bool working_ = false;  // a command is running: further presses and drops do nothing
};

extern TForm1* Form1;
