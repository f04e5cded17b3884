// The native windows behind the window classes, shared by the backend's sources.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classlib/Forms.h"
#include "classlib/StdCtrls.h"
#include "classlib/win32/DropTarget.h"
#include "classlib/win32/Handles.h"
#include "classlib/win32/Win32.h"

// Hands a message to its window; the keys of a form's controls work as in a dialog.
void DispatchWindowMessage(MSG& message);

// The form, if any, whose window this is.
TForm::Impl* FormOfWindow(HWND window);

class ControlPeer;

struct TForm::Impl {
  explicit Impl(TForm& form);

  // The density's font, then every control placed anew.
  void Layout();
  void ResizeToClient();
  void CenterOnWorkArea();
  // Tab moves through the buttons in the order of their TabOrder.
  void SortTabOrder();
  int ToPixels(int units) const;
  int ToUnits(int pixels) const;
  int NewControlId() { return ++lastControlId; }
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool TakesDrops() const;
  // A drop is taken at once; the form's handler gets the file from the message loop.
  void PostDrop(const std::filesystem::path& file);
  // WM_DROPFILES: takes the one file of the drop, if it carries one, and releases the drop.
  void TakeDroppedFiles(HDROP drop);
  void HandDropToForm();

  TForm& form;
  UniqueWindow window;
  UniqueFont font;
  int dpi;
  SIZE clientSize{};  // in design units
  TPosition position = TPosition::poDesigned;
  int colorIndex = COLOR_BTNFACE;
  bool shown = false;
  int lastControlId = 0;
  std::vector<ControlPeer*> controls;
  std::optional<std::filesystem::path> droppedFile;  // taken, not yet handed to the form
  std::unique_ptr<DropRegistration> drops;           // revoked before the window goes
};

// A child window of a form, placed in the form's design units.
class ControlPeer {
 public:
  ControlPeer(TComponent* owner, const wchar_t* className, DWORD style, const TBounds& bounds);
  virtual ~ControlPeer();
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;

  static ControlPeer* FromWindow(HWND window);
  HWND Window() const { return window_.get(); }
  TForm::Impl& Form() const { return form_; }
  std::string Text() const;
  void SetText(std::string_view text);
  void SetBounds(const TBounds& bounds);
  virtual TBounds Bounds() const { return bounds_; }
  // Sets the form's font and moves the control to its bounds at the form's density.
  void Place();
  // A notification that the control sent its form.
  virtual void Command(WORD /*code*/) {}

 protected:
  virtual SIZE PixelSize() const;

  TForm::Impl& form_;
  TBounds bounds_;

 private:
  UniqueWindow window_;
};

struct TLabel::Impl : ControlPeer {
  explicit Impl(TComponent* owner);
  TBounds Bounds() const override;
  SIZE PixelSize() const override;
  // The text's extent in the form's font.
  SIZE TextSize() const;

  bool autoSize = false;
};

struct TButton::Impl : ControlPeer {
  Impl(TComponent* owner, TButton& button);
  void Command(WORD code) override;

  TButton& button;
  int tabOrder = 0;
  bool isDefault = false;
};
