// The main window as Windows sees it: its frame, its layout and drawing at several densities, its
// keys, its icon and its place on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <optional>
#include <vector>

#include "app/Unit1.h"
#include "platform/win32/WideText.h"
#include "window/Testing.h"
#include "window/win32/Peers.h"

namespace {

// A 32-bit picture in memory that GDI draws into, top row first.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background)
      : width_(width), height_(height), dc_(::CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_.reset(::CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    pixels_ = static_cast<const std::uint32_t*>(bits);
    selected_.emplace(dc_.get(), bitmap_.get());
    const RECT all{0, 0, width, height};
    ::SetBkColor(dc_.get(), background);
    ::ExtTextOutW(dc_.get(), 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);  // fills with it
  }

  HDC DC() const { return dc_.get(); }
  // One channel (0 blue, 1 green, 2 red) of a pixel.
  int At(int x, int y, int channel) const {
    ::GdiFlush();
    return static_cast<int>((pixels_[y * width_ + x] >> (8 * channel)) & 0xFF);
  }
  // The rightmost column, plus one, that holds a pixel other than the background; 0 for none.
  int InkRight(COLORREF background) const {
    ::GdiFlush();
    const std::uint32_t plain =
        RGB(GetBValue(background), GetGValue(background), GetRValue(background));  // as stored
    for (int x = width_ - 1; x >= 0; --x) {
      for (int y = 0; y < height_; ++y) {
        if ((pixels_[y * width_ + x] & 0xFFFFFF) != plain) return x + 1;
      }
    }
    return 0;
  }

 private:
  int width_;
  int height_;
  UniqueDC dc_;
  UniqueBitmap bitmap_;
  std::optional<SelectedObject> selected_;
  const std::uint32_t* pixels_ = nullptr;
};

// The work area for as long as it lives; the one before comes back after.
class WorkArea {
 public:
  explicit WorkArea(RECT area) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &previous_, 0);
    ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &area, 0);
  }
  ~WorkArea() { ::SystemParametersInfoW(SPI_SETWORKAREA, 0, &previous_, 0); }
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

 private:
  RECT previous_{};
};

// The pixels of an icon of the program's resources at the given size, as BGRA words.
std::vector<std::uint32_t> IconPixels(const wchar_t* name, int size) {
  const auto icon = static_cast<HICON>(
      ::LoadImageW(::GetModuleHandleW(nullptr), name, IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
  ICONINFO parts{};
  if (icon == nullptr || !::GetIconInfo(icon, &parts)) return {};
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size);
  const UniqueBitmap colour(parts.hbmColor);
  const UniqueBitmap mask(parts.hbmMask);
  const int rows = ::GetDIBits(WindowDC(nullptr).get(), colour.get(), 0, static_cast<UINT>(size),
                               pixels.data(), &info, DIB_RGB_COLORS);
  ::DestroyIcon(icon);
  if (rows != size) pixels.clear();
  return pixels;
}

class Win32WindowTest : public ::testing::Test {
 protected:
  void TearDown() override { SetOpenDialogAnswer(nullptr); }

  HWND Form() const { return form->Peer().window.get(); }
  HWND Child(const wchar_t* className) const {
    return ::FindWindowExW(Form(), nullptr, className, nullptr);
  }
  int Pixels(int units) const { return ::MulDiv(units, GetDpiForWindow(Form()), 96); }
  RECT PlaceOf(HWND control) const {
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, Form(), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }
  // Moves the form to a screen of another density, as Windows does.
  void ChangeDpi(int dpi) const {
    RECT frame{};
    ::GetWindowRect(Form(), &frame);
    ::SendMessageW(Form(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
  }
  // Counts the open dialogs that the command shows, answering each with a cancel.
  void CountDialogs() {
    SetOpenDialogAnswer([this](const TOpenDialog&) {
      ++dialogs;
      return std::nullopt;
    });
  }
  void PressKey(WPARAM key) const {
    MSG down{::GetFocus(), WM_KEYDOWN, key, 0, 0, {}};
    DispatchWindowMessage(down);
  }

  std::unique_ptr<TForm1> form{new TForm1(Application)};
  int dialogs = 0;
};

TEST_F(Win32WindowTest, HasASizeableFrameWithTheSystemMenuAndBothSizeButtons) {
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(Form(), GWL_STYLE));
  for (const DWORD bit : {WS_CAPTION, WS_THICKFRAME, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  EXPECT_EQ(form->Caption(), "Quenlarch");
}

TEST_F(Win32WindowTest, LaysOutTheDescriptionAtTheWindowsDensity) {
  RECT client{};
  ::GetClientRect(Form(), &client);
  EXPECT_EQ(client.right, Pixels(201));
  EXPECT_EQ(client.bottom, Pixels(57));

  const RECT button = PlaceOf(Child(L"Button"));
  EXPECT_EQ(button.left, Pixels(123));
  EXPECT_EQ(button.top, Pixels(23));
  EXPECT_EQ(button.right - button.left, Pixels(75));
  EXPECT_EQ(button.bottom - button.top, Pixels(25));

  const RECT label = PlaceOf(Child(L"Static"));
  EXPECT_EQ(label.left, Pixels(8));
  EXPECT_EQ(label.top, Pixels(8));
}

// The label's automatic size holds its caption's whole ink, as the text draws in the font that
// the system picked for the label, at every density.
TEST_F(Win32WindowTest, TheLabelHoldsItsWholeCaptionAsDrawnAtEveryDensity) {
  const HWND label = Child(L"Static");
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  for (const int dpi : {96, 120, 144, 192}) {
    ChangeDpi(dpi);
    for (const wchar_t* caption : {L"Готовность", L"Чтение..."}) {
      ::SetWindowTextW(label, L"");
      form->Label1->SetCaption(Narrow(caption));
      RECT place{};
      ::GetClientRect(label, &place);
      Canvas ink(4 * place.right + 64, 2 * place.bottom + 16, kWhite);
      const SelectedObject font(ink.DC(),
                                reinterpret_cast<HGDIOBJ>(::SendMessageW(label, WM_GETFONT, 0, 0)));
      ::TextOutW(ink.DC(), 0, 0, caption, static_cast<int>(std::wcslen(caption)));
      EXPECT_LE(ink.InkRight(kWhite), place.right) << dpi << " dpi, " << Narrow(caption);
      EXPECT_GT(ink.InkRight(kWhite), place.right / 2) << dpi << " dpi, " << Narrow(caption);
    }
  }
}

// Every control takes the new font before the old one is released.
TEST_F(Win32WindowTest, AControlsFontLivesUntilTheControlHasTakenTheNext) {
  static WNDPROC original = nullptr;
  static std::vector<DWORD> kindsOfTheFontReplaced;
  kindsOfTheFontReplaced.clear();
  const HWND label = Child(L"Static");
  original = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
      label, GWLP_WNDPROC,
      reinterpret_cast<LONG_PTR>(+[](HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETFONT) {
          const auto current = ::CallWindowProcW(original, window, WM_GETFONT, 0, 0);
          kindsOfTheFontReplaced.push_back(::GetObjectType(reinterpret_cast<HGDIOBJ>(current)));
        }
        return ::CallWindowProcW(original, window, message, wParam, lParam);
      })));
  for (const int dpi : {144, 96}) ChangeDpi(dpi);
  ::SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
  ASSERT_FALSE(kindsOfTheFontReplaced.empty());
  for (const DWORD kind : kindsOfTheFontReplaced) EXPECT_EQ(kind, static_cast<DWORD>(OBJ_FONT));
}

TEST_F(Win32WindowTest, EscapeDoesNothingAndEnterPressesTheDefaultButton) {
  const HWND button = Child(L"Button");
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(button, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(::GetNextDlgTabItem(Form(), nullptr, FALSE), button);
  // The dialog keys send these as if a control of that ID had been pressed.
  for (const int key : {IDOK, IDCANCEL}) EXPECT_EQ(::GetDlgItem(Form(), key), nullptr) << key;

  form->Show();
  ::SetFocus(button);
  CountDialogs();
  PressKey(VK_ESCAPE);
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(form->Visible());
  PressKey(VK_RETURN);
  EXPECT_EQ(dialogs, 1);
}

TEST_F(Win32WindowTest, OpensCentredOnAWorkAreaSmallerThanTheScreen) {
  RECT screen{};
  ::GetWindowRect(::GetDesktopWindow(), &screen);
  const WorkArea area({screen.left + 200, screen.top + 40, screen.right - 40, screen.bottom - 120});
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  ASSERT_EQ(work.left, screen.left + 200) << "the system keeps no work area of its own";

  form->Show();
  RECT frame{};
  ::GetWindowRect(Form(), &frame);
  EXPECT_LE(std::abs((frame.left - work.left) - (work.right - frame.right)), 1);
  EXPECT_LE(std::abs((frame.top - work.top) - (work.bottom - frame.bottom)), 1);
}

// The real open dialog's frame and its two buttons as it showed, taken by a timer in the dialog's
// own loop, which then cancels it. Gives up after some seconds, so that no dialog waits forever.
struct DialogWatch {
  std::vector<RECT> places;  // the frame, then the Open and Cancel buttons
  int looks = 0;
};
DialogWatch dialogWatch;

BOOL CALLBACK FindShownDialog(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wcscmp(name, L"#32770") != 0 || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

void CALLBACK MeasureDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindShownDialog, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr && ++dialogWatch.looks < 100) return;
  ::KillTimer(nullptr, timer);
  if (box == nullptr) return;
  for (const HWND window : {box, ::GetDlgItem(box, IDOK), ::GetDlgItem(box, IDCANCEL)}) {
    RECT place{};
    ::GetWindowRect(window, &place);
    dialogWatch.places.push_back(place);
  }
  ::PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
}

// At every density the open dialog opens within the work area of the screen that it opens on,
// its buttons on it; tools/test-windows.sh runs this suite at 144 and 192 dpi, where Wine's dialog
// is larger than a 1024x768 work area or opens partly off it.
TEST_F(Win32WindowTest, TheOpenDialogFitsTheWorkArea) {
  RECT screen{};
  ::GetWindowRect(::GetDesktopWindow(), &screen);
  const WorkArea area({screen.left, screen.top, screen.left + 1024, screen.top + 768});
  RECT work{};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  form->Show();
  dialogWatch = {};
  ::SetTimer(nullptr, 0, 100, MeasureDialog);
  EXPECT_FALSE(form->OpenDialog1->Execute());
  ASSERT_EQ(dialogWatch.places.size(), 3U) << "the open dialog did not show";
  for (const RECT& place : dialogWatch.places) {
    EXPECT_TRUE(place.left >= work.left && place.top >= work.top && place.right <= work.right &&
                place.bottom <= work.bottom)
        << place.left << "," << place.top << " to " << place.right << "," << place.bottom << " at "
        << GetDpiForWindow(Form()) << " dpi";
  }
}

// How much of source pixel `pixel` lies in [begin, end).
double Share(double begin, double end, int pixel) {
  return std::max(0.0, std::min(end, pixel + 1.0) - std::max(begin, static_cast<double>(pixel)));
}

// The icons that the title bar and the taskbar show, at the sizes that the system asks for at its
// density (16 and 32 pixels at 96 dpi, 24 and 48 at 144), are close to a good downscale of the
// icon's own 256-pixel picture: each area's mean, by coverage, over the same background.
TEST_F(Win32WindowTest, TheIconIsCleanAtTheSizesThatTheSystemShows) {
  constexpr int kBackground = 128;
  constexpr int kLevels = 8;  // of 255, for the rounding of the system's blending
  const std::vector<std::uint32_t> source = IconPixels(L"MAINICON", 256);
  ASSERT_EQ(source.size(), 256u * 256u);
  for (const auto& [index, metric] :
       {std::pair{GCLP_HICONSM, SM_CXSMICON}, std::pair{GCLP_HICON, SM_CXICON}}) {
    const int size = ::GetSystemMetrics(metric);
    const auto icon = reinterpret_cast<HICON>(::GetClassLongPtrW(Form(), index));
    Canvas shown(size, size, RGB(kBackground, kBackground, kBackground));
    ASSERT_TRUE(::DrawIconEx(shown.DC(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
    const double scale = 256.0 / size;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        for (int channel = 0; channel < 3; ++channel) {
          double ink = 0;
          double cover = 0;
          for (int v = static_cast<int>(y * scale); v < std::min(256.0, (y + 1) * scale); ++v) {
            for (int u = static_cast<int>(x * scale); u < std::min(256.0, (x + 1) * scale); ++u) {
              const double weight =
                  Share(y * scale, (y + 1) * scale, v) * Share(x * scale, (x + 1) * scale, u);
              const std::uint32_t pixel = source[v * 256 + u];
              const double alpha = weight * (pixel >> 24) / 255.0;
              ink += alpha * ((pixel >> (8 * channel)) & 0xFF);
              cover += alpha;
            }
          }
          const double area = scale * scale;
          const double expected = (ink + (area - cover) * kBackground) / area;
          ASSERT_NEAR(shown.At(x, y, channel), expected, kLevels)
              << size << " px, at " << x << "," << y << ", channel " << channel;
        }
      }
    }
  }
}

}  // namespace
