// The main window as Windows sees it: its frame, its layout at the window's density, and the
// dialog keys' default button.
#include <gtest/gtest.h>

#include <memory>

#include "app/Unit1.h"
#include "classlib/win32/Peers.h"

namespace {

class Win32WindowTest : public ::testing::Test {
 protected:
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

  std::unique_ptr<TForm1> form{new TForm1(Application)};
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

  const HWND label = Child(L"Static");
  const RECT place = PlaceOf(label);
  EXPECT_EQ(place.left, Pixels(8));
  EXPECT_EQ(place.top, Pixels(8));
  // The label fits its text in the form's font.
  const HDC dc = ::GetDC(label);
  ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE text{};
  ::GetTextExtentPoint32W(dc, L"Готовность", 10, &text);
  ::ReleaseDC(label, dc);
  EXPECT_EQ(place.right - place.left, text.cx);
}

TEST_F(Win32WindowTest, EnterPressesTheDefaultButtonAndTabReachesIt) {
  const HWND button = Child(L"Button");
  const auto style = static_cast<DWORD>(::GetWindowLongPtrW(button, GWL_STYLE));
  EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(::GetNextDlgTabItem(Form(), nullptr, FALSE), button);

  int dialogs = 0;
  SetOpenDialogAnswer([&](const TOpenDialog&) {
    ++dialogs;
    return std::nullopt;
  });
  MSG enter{Form(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  DispatchWindowMessage(enter);
  SetOpenDialogAnswer(nullptr);
  EXPECT_EQ(dialogs, 1);
}

}  // namespace
