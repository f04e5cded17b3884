// A control whose text screen readers are told of at every change: a name change, and where
// Windows allows it, a polite live region, which they read out without moving to it.
#pragma once

#include "platform/win32/Win32.h"
#include "window/win32/Hint.h"

class LiveText {
 public:
  explicit LiveText(HWND control);
  // Takes the live setting away while the control still exists.
  ~LiveText();
  LiveText(const LiveText&) = delete;
  LiveText& operator=(const LiveText&) = delete;

  // Tells of a new text, once the control holds it.
  void Changed() const;
  // Whether screen readers are told that the control is a live region; Windows may not allow it.
  bool IsLiveRegion() const { return annotations_ != nullptr; }

 private:
  HWND control_;
  ComPointer<IAccPropServices> annotations_;  // none where Windows has no live regions
};
