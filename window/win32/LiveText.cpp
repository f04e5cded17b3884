#include "window/win32/LiveText.h"

namespace {

// UI Automation's LiveSetting property, which the system's headers may not name, and its value
// for a region read out once the reader is idle.
constexpr GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;

}  // namespace

LiveText::LiveText(HWND control) : control_(control), annotations_(CreateAnnotations()) {
  if (!annotations_) return;
  VARIANT setting{};
  setting.vt = VT_I4;
  setting.lVal = kPolite;
  if (FAILED(annotations_->SetHwndProp(control_, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty,
                                       setting)))
    annotations_.reset();
}

LiveText::~LiveText() {
  if (!annotations_) return;
  MSAAPROPID live = kLiveSettingProperty;
  annotations_->ClearHwndProps(control_, OBJID_CLIENT, CHILDID_SELF, &live, 1);
}

void LiveText::Changed() const {
  ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, control_, OBJID_CLIENT, CHILDID_SELF);
  if (annotations_)
    ::NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, control_, OBJID_CLIENT, CHILDID_SELF);
}
