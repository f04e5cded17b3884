// The native windows behind the window classes, shared by the backend's sources.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win32/Win32.h"
#include "window/Forms.h"
#include "window/StdCtrls.h"
#include "window/win32/Dpi.h"
#include "window/win32/DropTarget.h"
#include "window/win32/Handles.h"
#include "window/win32/Hint.h"
#include "window/win32/LiveText.h"
#include "window/win32/WindowText.h"

// Hands a message to its window; the keys of a form's controls work as in a dialog.
void DispatchWindowMessage(MSG& message);

// Registers one of the program's window classes, with the arrow cursor and the icons given.
ATOM RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon = nullptr,
                         HICON smallIcon = nullptr);

class ControlPeer;

struct TForm::Impl {
  explicit Impl(TForm& form);
  // The drop target is revoked while its window still exists. The window goes next, while
  // everything that its last messages might touch still exists.
  ~Impl() {
    drops.reset();
    window.reset();
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // The density's font, then every control placed anew.
  void Layout();
  void ResizeToClient();
  void CenterOnWorkArea();
  // The face colour with the controls drawn into it. Whichever of the windows the system paints
  // and shows first, no frame then shows a control's place unpainted (black, under Wine).
  void PaintBackground(HDC dc) const;
  int ToPixels(int units) const { return Scale(units, dpi, form.PixelsPerInch()); }
  int NewControlId() { return ++lastControlId; }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  // The control, if any, of this form whose window this is.
  ControlPeer* ControlOfWindow(HWND control) const;
  bool TakesDrops() const;
  // A drop is taken at once; the form's handler gets the files from the message loop.
  void PostDrop(std::vector<std::filesystem::path> files);
  // WM_DROPFILES: takes the files of the drop, if the form takes drops now, and releases it.
  void TakeDroppedFiles(HDROP drop);
  void HandDropToForm();

  TForm& form;
  UniqueWindow window;
  UniqueFont font;
  int dpi = USER_DEFAULT_SCREEN_DPI;
  SIZE clientSize{};  // in design units
  TPosition position = TPosition::poDesigned;
  int colorIndex = COLOR_BTNFACE;
  bool shown = false;
  // Control IDs start above the command IDs that the dialog keys send (IDOK, IDCANCEL, ...), so
  // that a key never passes for a control.
  int lastControlId = 99;
  std::vector<ControlPeer*> controls;
  std::vector<std::filesystem::path> droppedFiles;  // taken, not yet handed to the form
  std::unique_ptr<DropRegistration> drops;          // revoked first, by ~Impl()
};

// A child window of a form, placed in the form's design units.
class ControlPeer {
 public:
  ControlPeer(TComponent* owner, const wchar_t* className, DWORD style, const TBounds& bounds);
  virtual ~ControlPeer();
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  HWND Window() const { return window_.get(); }
  TForm::Impl& FormPeer() const { return formPeer_; }
  std::string Text() const { return WindowText(Window()); }
  void SetText(std::string_view text);
  void SetBounds(const TBounds& bounds);
  // Sets the form's font and moves the control to its bounds at the form's density.
  void Place();
  // Draws the control into its form's device context, at its place there.
  void PrintInto(HDC formDC) const;
  // A notification that the control sent its form.
  virtual void Command(WORD /*code*/) {}

 protected:
  virtual SIZE PixelSize() const;

  TForm::Impl& formPeer_;
  TBounds bounds_;

 private:
  UniqueWindow window_;
};

struct TLabel::Impl : ControlPeer {
  explicit Impl(TComponent* owner);
  SIZE PixelSize() const override;
  // The caption's size as drawn in the form's font, ink past its advance included.
  SIZE TextSize() const;

  bool autoSize = false;
  LiveText live{Window()};  // goes before the label's window, which the base class holds
};

struct TButton::Impl : ControlPeer {
  Impl(TComponent* owner, TButton& button);
  void Command(WORD code) override;

  TButton& button;
  int tabOrder = 0;
  bool isDefault = false;
  ControlHint hint{Window()};  // goes before the button's window, which the base class holds
};
