// Files dropped on a form's window, by OLE drag and drop and by the older WM_DROPFILES.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/win32/Win32.h"
#include "window/Forms.h"
// After windows.h, which they need.
#include <ole2.h>
#include <shellapi.h>

// Posted to a form's window once a drop is over: the form hands the file to its handler then, so
// that the program the file came from is not kept waiting.
inline constexpr UINT kDroppedFileMessage = WM_APP + 2;

// The files that a drop carries, in its order; none when a name cannot be read.
std::vector<std::filesystem::path> DroppedFiles(HDROP drop);

// OLE on the window's thread, which drag and drop needs.
class OleSession {
 public:
  OleSession() = default;
  ~OleSession();
  OleSession(const OleSession&) = delete;
  OleSession& operator=(const OleSession&) = delete;
  void Start();
  void End();

 private:
  bool started_ = false;
};

// A form's window as a drop target for as long as this lives. A drag is offered as a copy when it
// carries files and the form takes drops now; any other drag shows that it cannot drop, and is
// answered with no effect.
class DropRegistration {
 public:
  DropRegistration(HWND window, TForm::Impl& form);
  ~DropRegistration();
  DropRegistration(const DropRegistration&) = delete;
  DropRegistration& operator=(const DropRegistration&) = delete;

  IDropTarget& Target() const;

 private:
  class FormDropTarget;
  HWND window_;
  FormDropTarget* target_;  // holds one reference
  bool registered_;
};
