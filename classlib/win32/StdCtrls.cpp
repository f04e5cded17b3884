/*
 * Puts labels and buttons on a form as native child windows. TLabel and TButton pass their calls
 * to an Impl derived from ControlPeer, which creates the window, enters itself in the form's list
 * of controls and leaves it on destruction. Bounds are stored in the form's units and become
 * pixels in Place, which runs again after a change of text, bounds or auto-sizing.
 */
#include "classlib/StdCtrls.h"

#include <algorithm>

#include "classlib/win32/Peers.h"
#include "classlib/win32/WideText.h"

namespace {

// A null owner fails the cast too, so it is refused like an owner of another type, before a window
// is created.
TForm::Impl& FormPeer(TComponent* owner) {
  auto* form = dynamic_cast<TForm*>(owner);
  if (form == nullptr) throw Exception("A control needs a form as its owner");
  return form->Peer();
}

}  // namespace

ControlPeer::ControlPeer(TComponent* owner, const wchar_t* className, DWORD style,
                         const TBounds& bounds)
    : form_(FormPeer(owner)), bounds_(bounds) {
  // The window starts with no size, as Place sets it below. For a child window, the menu argument
  // carries the control's id.
  window_.reset(::CreateWindowExW(
      0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, form_.window.get(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(form_.NewControlId())),
      ::GetModuleHandleW(nullptr), nullptr));
  if (!window_) throw Exception("Cannot create a control");
  ::SetWindowLongPtrW(Window(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // Listed only once the window exists: a constructor that throws runs no destructor to take the
  // pointer out again.
  form_.controls.push_back(this);
  // The derived part is not built yet, so this uses ControlPeer's own PixelSize: a label starts at
  // 65 by 17 units, whatever its text measures.
  Place();
}

ControlPeer::~ControlPeer() {
  // The form's peer must still exist here, and the list must not keep a pointer to a destroyed
  // control.
  std::erase(form_.controls, this);
}

ControlPeer* ControlPeer::FromWindow(HWND window) {
  if (window == nullptr || ::GetParent(window) == nullptr) return nullptr;
  const TForm::Impl* form = FormOfWindow(::GetParent(window));
  if (form == nullptr) return nullptr;
  // Matched by handle against the form's list, so a child window that no ControlPeer made gives
  // null.
  const auto found = std::find_if(form->controls.begin(), form->controls.end(),
                                  [window](const ControlPeer* c) { return c->Window() == window; });
  return found != form->controls.end() ? *found : nullptr;
}

std::string ControlPeer::Text() const {
  // One more than the length, for the terminating NUL that the call writes. For "Save" the buffer
  // holds 5 characters, the call returns 4, and the resize drops the NUL.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Window())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(Window(), text.data(), static_cast<int>(text.size()))));
  return Narrow(text);
}

void ControlPeer::SetText(std::string_view text) {
  ::SetWindowTextW(Window(), Widen(text).c_str());
  // An auto-sized label takes its size from its text, so new text means placing it again.
  Place();
}

void ControlPeer::SetBounds(const TBounds& bounds) {
  bounds_ = bounds;
  Place();
}

// Sends the form's current font along with the position, so one call brings the control up to date
// after either changes. The font message asks for no redraw because MoveWindow repaints.
void ControlPeer::Place() {
  ::SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(form_.font.get()), FALSE);
  const SIZE size = PixelSize();
  ::MoveWindow(Window(), form_.ToPixels(bounds_.Left), form_.ToPixels(bounds_.Top), size.cx,
               size.cy, TRUE);
}

SIZE ControlPeer::PixelSize() const {
  return {form_.ToPixels(bounds_.Width), form_.ToPixels(bounds_.Height)};
}

// The label ---------------------------------------------------------------------------------

TLabel::Impl::Impl(TComponent* owner)
    : ControlPeer(owner, L"STATIC", SS_LEFT | SS_NOPREFIX, {0, 0, 65, 17}) {}

SIZE TLabel::Impl::TextSize() const {
  const std::wstring text = Widen(Text());
  const HDC dc = ::GetDC(Window());
  // A fresh device context does not carry the control's font, so without this the text would be
  // measured in another one. The previous object goes back before the release.
  const HGDIOBJ previous = ::SelectObject(dc, form_.font.get());
  SIZE extent{};
  ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, previous);
  ::ReleaseDC(Window(), dc);
  // The height is the font's, not the text's, so an empty caption has no width but still keeps the
  // height of a line.
  return {extent.cx, metrics.tmHeight};
}

SIZE TLabel::Impl::PixelSize() const {
  return autoSize ? TextSize() : ControlPeer::PixelSize();
}

TBounds TLabel::Impl::Bounds() const {
  // With auto-sizing on, only Left and Top come from the stored bounds. The stored width and
  // height stay untouched and apply again once it is turned off.
  if (!autoSize) return bounds_;
  const SIZE size = TextSize();
  return {bounds_.Left, bounds_.Top, form_.ToUnits(size.cx), form_.ToUnits(size.cy)};
}

TLabel::TLabel(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(owner)) {}

TLabel::~TLabel() = default;

std::string TLabel::Caption() const {
  return impl_->Text();
}

void TLabel::SetCaption(std::string_view caption) {
  impl_->SetText(caption);
}

void TLabel::SetAutoSize(bool autoSize) {
  impl_->autoSize = autoSize;
  impl_->Place();
}

void TLabel::SetBounds(const TBounds& bounds) {
  impl_->SetBounds(bounds);
}

TBounds TLabel::Bounds() const {
  return impl_->Bounds();
}

// The button --------------------------------------------------------------------------------

TButton::Impl::Impl(TComponent* owner, TButton& owningButton)
    : ControlPeer(owner, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, {0, 0, 75, 25}),
      button(owningButton) {}

void TButton::Impl::Command(WORD code) {
  // Other notifications are ignored, as is a click with no handler set.
  if (code == BN_CLICKED && button.OnClick) Guarded([this] { button.OnClick(&button); });
}

TButton::TButton(TComponent* owner)
    : TComponent(owner), impl_(std::make_unique<Impl>(owner, *this)) {}

TButton::~TButton() = default;

std::string TButton::Caption() const {
  return impl_->Text();
}

void TButton::SetCaption(std::string_view caption) {
  impl_->SetText(caption);
}

void TButton::SetBounds(const TBounds& bounds) {
  impl_->SetBounds(bounds);
}

TBounds TButton::Bounds() const {
  return impl_->Bounds();
}

int TButton::TabOrder() const {
  return impl_->tabOrder;
}

void TButton::SetTabOrder(int tabOrder) {
  // Stored before the form sorts, so that the sort can take the new number into account.
  impl_->tabOrder = tabOrder;
  impl_->Form().SortTabOrder();
}

void TButton::SetDefault(bool isDefault) {
  // Changes this button alone: another one marked as default keeps its mark.
  impl_->isDefault = isDefault;
  ::SendMessageW(impl_->Window(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

// Goes through the window, so the parent is notified as for a user's click, and this returns only
// after the message was handled.
void TButton::Click() {
  ::SendMessageW(impl_->Window(), BM_CLICK, 0, 0);
}
