// The OK button's hint as Windows shows it: in a tooltip, and as the button's description for
// screen readers.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "app/Unit1.h"
#include "names/ListFile.h"
#include "platform/win32/WideText.h"
#include "window/win32/Peers.h"

namespace {

// The tooltip that the form's window owns, if any.
HWND TooltipOf(HWND form) {
  HWND tooltip = nullptr;
  while ((tooltip = ::FindWindowExW(nullptr, tooltip, TOOLTIPS_CLASSW, nullptr)) != nullptr) {
    if (::GetWindow(tooltip, GW_OWNER) == form) return tooltip;
  }
  return nullptr;
}

// The text that the tooltip shows for the control; nothing when no tooltip knows the control.
std::optional<std::wstring> TooltipText(HWND control) {
  const HWND tooltip = TooltipOf(::GetParent(control));
  if (tooltip == nullptr) return std::nullopt;
  wchar_t text[1024] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = ::GetParent(control);
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  if (!::SendMessageW(tooltip, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
    return std::nullopt;
  tool.lpszText = text;
  ::SendMessageW(tooltip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

// What screen readers are told of the control, through its standard accessible object.
std::wstring AccessibleDescription(HWND control) {
  IAccessible* object = nullptr;
  if (FAILED(::AccessibleObjectFromWindow(control, OBJID_CLIENT, IID_IAccessible,
                                          reinterpret_cast<void**>(&object))))
    return L"(no accessible object)";
  const ComPointer<IAccessible> owned(object);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (owned->get_accDescription(self, &text) != S_OK || text == nullptr) return L"";
  const std::wstring result(text, ::SysStringLen(text));
  ::SysFreeString(text);
  return result;
}

// Whether this system keeps the descriptions that a program gives controls: Windows does;
// Wine, where the tests also run, may not.
bool KeepsDescriptions(HWND control) {
  const ComPointer<IAccPropServices> annotations = CreateAnnotations();
  wchar_t probe[] = L"probe";
  return annotations && SUCCEEDED(annotations->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF,
                                                              PROPID_ACC_DESCRIPTION, probe));
}

class Win32HintTest : public ::testing::Test {
 protected:
  HWND Button() const {
    return ::FindWindowExW(form->Peer().window.get(), nullptr, L"BUTTON", nullptr);
  }

  std::unique_ptr<TForm1> form{new TForm1(Application)};
};

TEST_F(Win32HintTest, TheOkButtonsTooltipNamesTheListFilesFullPath) {
  const std::wstring listFile = Widen(PathText(ListFilePath(ExeName())));
  const std::optional<std::wstring> tooltip = TooltipText(Button());
  ASSERT_TRUE(tooltip);
  EXPECT_TRUE(tooltip->ends_with(L" " + listFile)) << Narrow(*tooltip);
  EXPECT_EQ(Narrow(*tooltip), form->Button1->Hint());
}

// Paths as they are, "&" included, which a tooltip would otherwise take for a key's mark.
TEST_F(Win32HintTest, ShowsEachHintAsItIsAndNoneWhenEmpty) {
  for (const char* hint : {"C:\\a & b\\Quenlarch.txt", "C:\\Модели ✓\\Quenlarch.txt", ""}) {
    form->Button1->SetHint(hint);
    EXPECT_EQ(form->Button1->Hint(), hint);
    EXPECT_EQ(TooltipText(Button()), Widen(hint)) << hint;
  }
}

TEST_F(Win32HintTest, ScreenReadersGetTheHintAsTheButtonsDescription) {
  if (!KeepsDescriptions(Button()))
    GTEST_SKIP() << "would check that screen readers get the OK button's hint as its "
                    "description; this system keeps no descriptions for a window (Wine's "
                    "annotation service refuses them)";
  form->Button1->SetHint("C:\\Модели\\Quenlarch.txt");
  EXPECT_EQ(AccessibleDescription(Button()), L"C:\\Модели\\Quenlarch.txt");
}

}  // namespace
