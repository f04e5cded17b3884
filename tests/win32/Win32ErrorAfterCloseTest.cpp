// A command that fails after the main window was closed: the real error box shows, stays until it
// is answered, and the message loop ends after it with a failure status.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Unit1.h"
#include "window/win32/Peers.h"

namespace {

// What the timer saw of the box, and how often it looked; the timer runs in the box's own loop.
struct BoxWatch {
  bool answered = false;
  std::wstring text;
  int looks = 0;
};
BoxWatch watch;

BOOL CALLBACK FindBox(HWND window, LPARAM found) {
  wchar_t name[16] = {};
  ::GetClassNameW(window, name, 16);
  if (std::wstring(name) != L"#32770" || !::IsWindowVisible(window)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

// Looks for the box a while after it should have shown: a box that the loop's end took with it
// is gone by then. Gives up after some seconds, so that no box waits forever.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  ::EnumThreadWindows(::GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
  if (box == nullptr && ++watch.looks < 40) return;
  ::KillTimer(nullptr, timer);
  if (box == nullptr) return;
  wchar_t text[256] = {};
  ::GetDlgItemTextW(box, 0xFFFF, text, 256);  // the box's message
  watch.text = text;
  watch.answered = true;
  ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

TEST(Win32ErrorAfterClose, TheBoxStaysUntilAnsweredAndTheStatusFails) {
  TForm1* mainForm = nullptr;
  Application->CreateForm(mainForm);
  const std::unique_ptr<TForm1> owned(mainForm);
  Application->Post([&] {
    mainForm->Close();
    ::SetTimer(nullptr, 0, 500, AnswerBox);
    throw Exception("Cannot open file \"x.ogf\". The device is not ready");
  });
  Application->Run();

  EXPECT_TRUE(watch.answered);
  EXPECT_EQ(watch.text, L"Cannot open file \"x.ogf\". The device is not ready.");
  EXPECT_FALSE(mainForm->Visible());
  EXPECT_EQ(Application->ExitCode(), 1);
}

}  // namespace
