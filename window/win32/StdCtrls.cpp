/*
 * Puts labels and buttons on a form as Win32 child windows. The public classes forward to their
 * Impl, and the shared ControlPeer base creates the window, joins the form's list of controls and
 * keeps the bounds in the form's units. A change of text, bounds or auto-sizing ends in Place,
 * which applies the form's font and converts to pixels. Clicks come back through Command, which
 * runs the OnClick handler.
 */
#include "window/StdCtrls.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/win32/WideText.h"
#include "window/Guarded.h"
#include "window/win32/Peers.h"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

TForm::Impl& PeerOfOwner(TComponent* owner) {
  auto* form = dynamic_cast<TForm*>(owner);
  // A null owner ends up here too, because dynamic_cast turns null into null.
  if (form == nullptr) throw Exception("A control needs a form as its owner");
  return form->Peer();
}

// How far right the text's ink reaches, drawn at the left edge in the font selected into dc. The
// advance is not enough: a glyph may overhang it, and the renderer may draw past a glyph's own
// metrics (Wine's does, by up to 2 pixels at 96 dpi).
int InkRight(HDC dc, std::wstring_view text, SIZE extent) {
  if (extent.cy <= 0) return extent.cx;
  // With an advance of 40 and a height of 16 the bitmap is 56 wide; if the last inked column is
  // 41, the result is 42.
  const int width = extent.cx + extent.cy;  // room for any overhang
  BITMAPINFO info{};
  // The negative height makes the rows run top-down, and 32-bit pixels need no row padding, so
  // pixel (x, y) is at y * width + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -extent.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  const UniqueBitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const UniqueDC memory(::CreateCompatibleDC(dc));
  // Without a bitmap to scan, the advance is the best answer left.
  if (!bitmap || !memory) return extent.cx;
  const std::span pixels(static_cast<std::uint32_t*>(bits),
                         static_cast<std::size_t>(width) * extent.cy);
  std::fill(pixels.begin(), pixels.end(), kWhite);
  {
    // The inner block ends both selections before the scan and before the DC and bitmap are
    // destroyed. GDI may batch drawing, so the flush has to come before the pixels are read.
    const SelectedObject canvas(memory.get(), bitmap.get());
    const SelectedObject font(memory.get(), ::GetCurrentObject(dc, OBJ_FONT));
    ::SetBkMode(memory.get(), TRANSPARENT);
    ::SetTextColor(memory.get(), RGB(0, 0, 0));
    ::TextOutW(memory.get(), 0, 0, text.data(), static_cast<int>(text.size()));
    ::GdiFlush();
  }
  for (int x = width - 1; x >= 0; --x) {
    for (int y = 0; y < extent.cy; ++y) {
      // The mask leaves out the top byte, which holds no colour.
      if ((pixels[static_cast<std::size_t>(y) * width + x] & kWhite) != kWhite) return x + 1;
    }
  }
  // No ink at all, as with an empty or blank text; TextSize then falls back to the advance.
  return 0;
}

// Tab moves through the form's buttons in the order of their TabOrder.
void SortTabOrder(const TForm::Impl& form) {
  std::vector<TButton::Impl*> buttons;
  for (ControlPeer* control : form.controls) {
    if (auto* button = dynamic_cast<TButton::Impl*>(control)) buttons.push_back(button);
  }
  // Stable, so buttons with equal TabOrder stay in creation order: orders 2, 0, 0 give second,
  // third, first.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
  // Dialog navigation follows the z-order of sibling windows, so the first button goes to the top
  // and each later one directly behind its predecessor.
  HWND previous = HWND_TOP;
  for (TButton::Impl* button : buttons) {
    ::SetWindowPos(button->Window(), previous, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = button->Window();
  }
}

}  // namespace

ControlPeer::ControlPeer(TComponent* owner, const wchar_t* className, DWORD style,
                         const TBounds& bounds)
    : formPeer_(PeerOfOwner(owner)), bounds_(bounds) {
  window_.reset(::CreateWindowExW(
      0, className, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, formPeer_.window.get(),
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(formPeer_.NewControlId())),
      ::GetModuleHandleW(nullptr), nullptr));
  if (!window_) throw Exception("Cannot create a control");
  // Joins the list only once the window exists; the destructor takes the control out again, so the
  // form's peer must outlive it.
  formPeer_.controls.push_back(this);
  // The window was created with no size. The derived part is not built yet, so this call uses
  // ControlPeer::PixelSize even for a label.
  Place();
}

ControlPeer::~ControlPeer() {
  std::erase(formPeer_.controls, this);
}

void ControlPeer::SetText(std::string_view text) {
  ::SetWindowTextW(Window(), Widen(text).c_str());
  // The text can decide the size, as it does for an auto-sized label.
  Place();
}

void ControlPeer::SetBounds(const TBounds& bounds) {
  bounds_ = bounds;
  Place();
}

void ControlPeer::Place() {
  ::SendMessageW(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(formPeer_.font.get()), FALSE);
  // Measured on each call, so a changed font or scale takes effect when Place runs again.
  const SIZE size = PixelSize();
  ::MoveWindow(Window(), formPeer_.ToPixels(bounds_.Left), formPeer_.ToPixels(bounds_.Top), size.cx,
               size.cy, TRUE);
}

void ControlPeer::PrintInto(HDC formDC) const {
  RECT place{};
  ::GetWindowRect(Window(), &place);
  ::MapWindowPoints(nullptr, formPeer_.window.get(), reinterpret_cast<POINT*>(&place), 2);
  // Clipping must precede the origin shift, since the rectangle is in the form's coordinates. The
  // control then paints from its own (0, 0), and restoring the DC undoes both for the next
  // control.
  const int saved = ::SaveDC(formDC);
  ::IntersectClipRect(formDC, place.left, place.top, place.right, place.bottom);
  ::OffsetViewportOrgEx(formDC, place.left, place.top, nullptr);
  ::SendMessageW(Window(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(formDC),
                 PRF_CLIENT | PRF_ERASEBKGND);
  ::RestoreDC(formDC, saved);
}

SIZE ControlPeer::PixelSize() const {
  return {formPeer_.ToPixels(bounds_.Width), formPeer_.ToPixels(bounds_.Height)};
}

// The label ---------------------------------------------------------------------------------

TLabel::Impl::Impl(TComponent* owner)
    : ControlPeer(owner, L"STATIC", SS_LEFT | SS_NOPREFIX, {0, 0, 65, 17}) {}

SIZE TLabel::Impl::TextSize() const {
  const std::wstring text = Widen(Text());
  const WindowDC dc(Window());
  const SelectedObject font(dc.get(), formPeer_.font.get());
  SIZE extent{};
  ::GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc.get(), &metrics);
  // The height comes from the font rather than the text, so an empty caption still takes up one
  // line.
  return {std::max<LONG>(extent.cx, InkRight(dc.get(), text, {extent.cx, metrics.tmHeight})),
          metrics.tmHeight};
}

SIZE TLabel::Impl::PixelSize() const {
  return autoSize ? TextSize() : ControlPeer::PixelSize();
}

TLabel::TLabel(TComponent* owner) : TComponent(owner), impl_(std::make_unique<Impl>(owner)) {}

TLabel::~TLabel() = default;

std::string TLabel::Caption() const {
  return impl_->Text();
}

void TLabel::SetCaption(std::string_view caption) {
  impl_->SetText(caption);
  impl_->live.Changed();
}

void TLabel::SetAutoSize(bool autoSize) {
  impl_->autoSize = autoSize;
  impl_->Place();
}

void TLabel::SetBounds(const TBounds& bounds) {
  impl_->SetBounds(bounds);
}

// The button --------------------------------------------------------------------------------

TButton::Impl::Impl(TComponent* owner, TButton& owningButton)
    : ControlPeer(owner, L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, {0, 0, 75, 25}),
      button(owningButton) {}

void TButton::Impl::Command(WORD code) {
  // A button without a handler ignores the click.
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

void TButton::SetTabOrder(int tabOrder) {
  impl_->tabOrder = tabOrder;
  // Reorders all the form's buttons, since one new value can shift the place of the others.
  SortTabOrder(impl_->FormPeer());
}

void TButton::SetDefault(bool isDefault) {
  impl_->isDefault = isDefault;
  ::SendMessageW(impl_->Window(), BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

std::string TButton::Hint() const {
  return impl_->hint.Text();
}

void TButton::SetHint(std::string_view hint) {
  impl_->hint.Set(hint);
}

// The message makes the button notify its parent with BN_CLICKED, as a user's click would, so
// OnClick is not called directly here.
void TButton::Click() {
  ::SendMessageW(impl_->Window(), BM_CLICK, 0, 0);
}
