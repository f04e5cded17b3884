// A control's hint on Windows: a tooltip, and the description that screen readers give the control.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/win32/Win32.h"
#include "window/win32/Handles.h"
// After windows.h, which it needs.
#include <oleacc.h>

struct ComReleaser {
  void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComPointer = std::unique_ptr<T, ComReleaser>;

// The system's annotations of accessible objects, or none where it has no such service.
ComPointer<IAccPropServices> CreateAnnotations();

class ControlHint {
 public:
  explicit ControlHint(HWND control) : control_(control) {}
  // Takes the description away while the control still exists.
  ~ControlHint();
  ControlHint(const ControlHint&) = delete;
  ControlHint& operator=(const ControlHint&) = delete;

  const std::string& Text() const { return text_; }
  void Set(std::string_view text);

 private:
  void ShowInTooltip(const std::wstring& text);
  // Where Windows allows it: the accessibility layer may be missing or refuse.
  void Describe(const std::wstring& text);

  HWND control_;
  std::string text_;
  UniqueWindow tooltip_;  // made with the first hint
  ComPointer<IAccPropServices> annotations_;
};
