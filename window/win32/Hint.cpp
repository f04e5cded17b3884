/*
 * Gives a control's hint to the mouse user as a tooltip and to screen readers as an accessible
 * description. Set passes the same text to both, and each part is made only when a non-empty text
 * first needs it. Either can be unavailable without stopping the other; a part that could not be
 * made is tried again at the next non-empty text.
 */
#include "window/win32/Hint.h"

#include "platform/win32/WideText.h"

namespace {

UniqueWindow CreateTooltip(HWND control) {
  static const bool registered = [] {
    const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES};
    return ::InitCommonControlsEx(&classes) != FALSE;
  }();
  if (!registered) return {};
  // Owned by the control's window, above it; shown in an inactive window too. No prefix: an "&"
  // in a path is shown as it is.
  return UniqueWindow(::CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(control), nullptr,
      ::GetModuleHandleW(nullptr), nullptr));
}

// The size that every version of the common controls takes, with or without the manifest.
TTTOOLINFOW ToolFor(HWND control, std::wstring& text) {
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  // The control's own handle identifies the tool, and the tooltip subclasses the control to see
  // its mouse messages, so nothing has to relay them.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = ::GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  // Points into the caller's string, which has to outlive the message sent with this structure.
  tool.lpszText = text.data();
  return tool;
}

}  // namespace

ComPointer<IAccPropServices> CreateAnnotations() {
  IAccPropServices* services = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IAccPropServices, reinterpret_cast<void**>(&services))))
    return nullptr;
  return ComPointer<IAccPropServices>(services);
}

ControlHint::~ControlHint() {
  if (annotations_) {
    MSAAPROPID description = PROPID_ACC_DESCRIPTION;
    annotations_->ClearHwndProps(control_, OBJID_CLIENT, CHILDID_SELF, &description, 1);
  }
}

void ControlHint::Set(std::string_view text) {
  text_ = text;
  const std::wstring wide = Widen(text);
  ShowInTooltip(wide);
  Describe(wide);
}

void ControlHint::ShowInTooltip(const std::wstring& text) {
  std::wstring shown = text;  // the tooltip copies it
  TTTOOLINFOW tool = ToolFor(control_, shown);
  if (!tooltip_) {
    // An empty text makes no tooltip, but it does reach an existing one below, where it replaces
    // the old text.
    if (text.empty()) return;
    tooltip_ = CreateTooltip(control_);
    if (!tooltip_) return;
    ::SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    return;
  }
  ::SendMessageW(tooltip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void ControlHint::Describe(const std::wstring& text) {
  if (!annotations_) {
    if (text.empty()) return;
    annotations_ = CreateAnnotations();
    if (!annotations_) return;
  }
  std::wstring described = text;
  annotations_->SetHwndPropStr(control_, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                               described.data());
}
