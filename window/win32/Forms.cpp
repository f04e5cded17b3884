/*
 * Runs the top-level windows behind forms. FormProc ties a window to the peer passed at its
 * creation and sends its messages to Handle, which deals with control notifications, focus,
 * painting, density changes, drops and closing. The setters store a value first and then have the
 * peer lay out, resize or repaint from it, so that order matters. DispatchWindowMessage offers a
 * form's messages to the dialog keys before ordinary dispatch. Sizes are kept in design units and
 * become pixels at the window's current density.
 */
#include <algorithm>
#include <utility>

#include "classes/SysUtils.h"
#include "platform/win32/WideText.h"
#include "window/Guarded.h"
#include "window/win32/Dpi.h"
#include "window/win32/Icon.h"
#include "window/win32/Peers.h"

namespace {

constexpr wchar_t kFormClass[] = L"QuenlarchForm";
// A sizeable frame with the system menu and the minimise and maximise buttons. The background
// is painted under the controls too (see PaintBackground).
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW;

int ColorIndex(TColor color) {
  return color == TColor::clBtnFace ? COLOR_BTNFACE : COLOR_WINDOWTEXT;
}

LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<TForm::Impl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY && form != nullptr) {  // the window's last message
    ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // Released, not reset: the window is already going, and the deleter would call DestroyWindow
    // on it again. When ~Impl() began the destruction, its reset() has already emptied the owner
    // and this does nothing.
    static_cast<void>(form->window.release());
  }
  // Until CreateWindowExW returns, and once the window is being destroyed, the form's peer
  // holds no window, and it takes no messages.
  if (form == nullptr || form->window.get() != window)
    return ::DefWindowProcW(window, message, wParam, lParam);
  LRESULT result = 0;
  Guarded([&] { result = form->Handle(message, wParam, lParam); });
  return result;
}

HICON LoadMainIcon(int metric) {
  const HICON icon = LoadScaledIcon(L"MAINICON", ::GetSystemMetrics(metric));
  return icon != nullptr ? icon : ::LoadIconW(nullptr, IDI_APPLICATION);
}

ATOM FormClass() {
  // Registered at the first call and kept; if registration throws, the static stays uninitialised
  // and the next call tries again.
  static const ATOM atom =
      RegisterWindowClass(kFormClass, FormProc, LoadMainIcon(SM_CXICON), LoadMainIcon(SM_CXSMICON));
  return atom;
}

// The form peer, if any, whose window this is.
TForm::Impl* FormPeerOfWindow(HWND window) {
  // The class is checked before the user data is read, since a window of another class may keep
  // something else there.
  if (window == nullptr || ::GetClassLongW(window, GCW_ATOM) != FormClass()) return nullptr;
  return reinterpret_cast<TForm::Impl*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

UniqueFont CreateFormFont(const TFont& font, int dpi, int designDpi) {
  return UniqueFont(::CreateFontW(Scale(font.Height, dpi, designDpi), 0, 0, 0, FW_NORMAL, FALSE,
                                  FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  Widen(font.Name).c_str()));
}

}  // namespace

ATOM RegisterWindowClass(const wchar_t* name, WNDPROC procedure, HICON icon, HICON smallIcon) {
  // Zeroed, so there is no background brush: default processing erases nothing, and a window that
  // wants a background has to paint it on WM_ERASEBKGND.
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hIcon = icon;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  windowClass.hIconSm = smallIcon;
  const ATOM atom = ::RegisterClassExW(&windowClass);
  if (atom == 0) throw Exception("Cannot register the window class");
  return atom;
}

void DispatchWindowMessage(MSG& message) {
  // A message for a control carries the control's handle, so the form is found through the
  // top-level window. IsDialogMessageW dispatches what it accepts, hence the return: going on
  // would deliver the message twice.
  const HWND root = message.hwnd != nullptr ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (FormPeerOfWindow(root) != nullptr && ::IsDialogMessageW(root, &message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

// The window starts with no size of its own; ResizeToClient gives it one. Its density can be read
// only once it exists, and the drop target needs its handle too.
TForm::Impl::Impl(TForm& owner) : form(owner) {
  const HWND created =
      ::CreateWindowExW(0, MAKEINTATOM(FormClass()), L"", kFormStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        0, 0, nullptr, nullptr, ::GetModuleHandleW(nullptr), this);
  if (created == nullptr)
    throw Exception("Cannot create the window: " +
                    TrimSystemText(SysErrorMessage(static_cast<int>(::GetLastError()))));
  window.reset(created);
  dpi = WindowDpi(created);
  drops = std::make_unique<DropRegistration>(created, *this);
}

void TForm::Impl::Layout() {
  // The old font is released only once every control has taken the new one.
  const UniqueFont previous =
      std::exchange(font, CreateFormFont(form.Font(), dpi, form.PixelsPerInch()));
  for (ControlPeer* control : controls) control->Place();
}

void TForm::Impl::ResizeToClient() {
  const SIZE size =
      WindowSizeForClient({ToPixels(clientSize.cx), ToPixels(clientSize.cy)}, kFormStyle, 0, dpi);
  ::SetWindowPos(window.get(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Impl::CenterOnWorkArea() {
  RECT work{};
  RECT frame{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ::GetWindowRect(window.get(), &frame);
  // The primary monitor's work area turns from edges into a corner and a size: (0, 40) to (1920,
  // 1080) is passed as 0, 40, 1920, 1040.
  const TBounds place =
      CenteredIn({work.left, work.top, work.right - work.left, work.bottom - work.top},
                 frame.right - frame.left, frame.bottom - frame.top);
  ::SetWindowPos(window.get(), nullptr, place.Left, place.Top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm::Impl::PaintBackground(HDC dc) const {
  RECT client{};
  ::GetClientRect(window.get(), &client);
  ::FillRect(dc, &client, ::GetSysColorBrush(colorIndex));
  for (const ControlPeer* control : controls) control->PrintInto(dc);
}

ControlPeer* TForm::Impl::ControlOfWindow(HWND control) const {
  const auto found =
      std::find_if(controls.begin(), controls.end(),
                   [control](const ControlPeer* c) { return c->Window() == control; });
  return found != controls.end() ? *found : nullptr;
}

LRESULT TForm::Impl::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND self = window.get();
  switch (message) {
    case WM_COMMAND:  // from a control; the dialog keys' own commands name none and do nothing
      if (ControlPeer* control = ControlOfWindow(reinterpret_cast<HWND>(lParam)))
        control->Command(HIWORD(wParam));
      return 0;
    case DM_GETDEFID:  // asked by the dialog keys when Enter is pressed
      // The first button marked as default answers, with its ID in the low word and DC_HASDEFID in
      // the high word; 0 says that there is none.
      for (ControlPeer* control : controls) {
        auto* button = dynamic_cast<TButton::Impl*>(control);
        if (button != nullptr && button->isDefault)
          return MAKELRESULT(::GetDlgCtrlID(button->Window()), DC_HASDEFID);
      }
      return 0;
    // The form's window passes the keyboard focus on to its first tab stop; without one, it keeps
    // the focus.
    case WM_SETFOCUS:
      if (const HWND first = ::GetNextDlgTabItem(self, nullptr, FALSE)) ::SetFocus(first);
      return 0;
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wParam));
      return 1;
    // Static controls get the form's text and background colours. The returned brush is the
    // system's, so nobody deletes it.
    case WM_CTLCOLORSTATIC: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, ::GetSysColor(ColorIndex(form.Font().Color)));
      ::SetBkColor(dc, ::GetSysColor(colorIndex));
      return reinterpret_cast<LRESULT>(::GetSysColorBrush(colorIndex));
    }
    case WM_DPICHANGED: {
      // The new density, 144 for 150 per cent, has to be stored before Layout, which scales the
      // font and the controls by it. The window then takes the rectangle that the system suggests,
      // not one worked out from clientSize.
      dpi = HIWORD(wParam);
      Layout();
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(self, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_DROPFILES:
      TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case kDroppedFileMessage:
      HandDropToForm();
      return 0;
    case WM_CLOSE:  // the window is hidden; closing the main form ends the message loop
      ::ShowWindow(self, SW_HIDE);
      if (Application->MainForm() == &form) Application->Terminate();
      // Not passed on: DefWindowProcW would destroy the window while the form still uses it, and
      // Show could not bring it back.
      return 0;
    default:
      return ::DefWindowProcW(self, message, wParam, lParam);
  }
}

TForm::TForm(TComponent* owner) : TComponent(owner) {
  Application->CheckInitialized();  // a window needs the platform's set-up
  impl_ = std::make_unique<Impl>(*this);
}

TForm::~TForm() {
  // Components go while the form's peer still exists: control peers hold a reference to it, and
  // destroying the form's window would take their child windows along.
  DestroyComponents();
  Application->FormDestroyed(this);
  impl_.reset();  // while the form's own settings, which the peer reads, still exist
}

std::string TForm::Caption() const {
  return WindowText(impl_->window.get());
}

void TForm::SetCaption(std::string_view caption) {
  ::SetWindowTextW(impl_->window.get(), Widen(caption).c_str());
}

void TForm::SetClientSize(int width, int height) {
  impl_->clientSize = {width, height};
  impl_->ResizeToClient();
}

// Moves nothing by itself: the position is looked at when the form is first shown.
void TForm::SetPosition(TPosition position) {
  impl_->position = position;
}

void TForm::SetColor(TColor color) {
  impl_->colorIndex = ColorIndex(color);
  ::InvalidateRect(impl_->window.get(), nullptr, TRUE);
}

void TForm::SetFont(const TFont& font) {
  font_ = font;
  impl_->Layout();
}

void TForm::SetPixelsPerInch(int pixelsPerInch) {
  pixelsPerInch_ = pixelsPerInch;
  impl_->Layout();
  impl_->ResizeToClient();
}

void TForm::Show() {
  // Centred once only: a window that the user has moved stays where it is when it is hidden and
  // shown again.
  if (!impl_->shown && impl_->position == TPosition::poDesktopCenter) impl_->CenterOnWorkArea();
  impl_->shown = true;
  const HWND window = impl_->window.get();
  ::ShowWindow(window, SW_SHOW);
  ::SetForegroundWindow(window);
  // The controls paint now too, before the loop lets the system show the first frame.
  ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Goes the same way as the window's close button, and WM_CLOSE has been handled by the time this
// returns. The form object lives on, hidden.
void TForm::Close() {
  ::SendMessageW(impl_->window.get(), WM_CLOSE, 0, 0);
}

bool TForm::Visible() const {
  return ::IsWindowVisible(impl_->window.get()) != FALSE;
}
