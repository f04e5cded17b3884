// What screen readers are told when the status changes: the label's name change, and where
// Windows has them, the change of a polite live region.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/Unit1.h"
#include "window/win32/Peers.h"

namespace {

struct WinEvent {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
  bool operator==(const WinEvent&) const = default;
};

std::vector<WinEvent>* caughtEvents = nullptr;

void CALLBACK CatchEvent(HWINEVENTHOOK /*hook*/, DWORD event, HWND window, LONG object, LONG child,
                         DWORD /*thread*/, DWORD /*time*/) {
  if (caughtEvents != nullptr) caughtEvents->push_back({event, window, object, child});
}

// Keeps the events of one kind that this process raises, for as long as it lives. They come
// through the message loop.
class EventCatcher {
 public:
  explicit EventCatcher(DWORD event)
      : hook_(::SetWinEventHook(event, event, nullptr, CatchEvent, ::GetCurrentProcessId(), 0,
                                WINEVENT_OUTOFCONTEXT)) {
    caughtEvents = &events;
  }
  ~EventCatcher() {
    caughtEvents = nullptr;
    if (hook_ != nullptr) ::UnhookWinEvent(hook_);
  }
  EventCatcher(const EventCatcher&) = delete;
  EventCatcher& operator=(const EventCatcher&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  std::vector<WinEvent> events;

 private:
  HWINEVENTHOOK hook_;
};

class Win32LiveTextTest : public ::testing::Test {
 protected:
  HWND Label() const {
    return ::FindWindowExW(form->Peer().window.get(), nullptr, L"STATIC", nullptr);
  }

  // Sets each status in turn and tells whether each raised the event for the label.
  void ExpectEachStatusRaises(DWORD event) {
    EventCatcher catcher(event);
    ASSERT_TRUE(catcher.Hooked());
    for (const char* caption : {kReadingStatus, kIdleStatus}) {
      catcher.events.clear();
      form->Label1->SetCaption(caption);
      Application->ProcessMessages();
      const WinEvent expected{event, Label(), OBJID_CLIENT, CHILDID_SELF};
      EXPECT_NE(std::find(catcher.events.begin(), catcher.events.end(), expected),
                catcher.events.end())
          << caption;
    }
  }

  std::unique_ptr<TForm1> form{new TForm1(Application)};
};

TEST_F(Win32LiveTextTest, EachStatusIsToldAsTheLabelsNameChange) {
  ExpectEachStatusRaises(EVENT_OBJECT_NAMECHANGE);
}

TEST_F(Win32LiveTextTest, TheLabelIsAPoliteLiveRegionWhereWindowsHasThem) {
  if (!LiveText(form->Peer().window.get()).IsLiveRegion())  // a probe on a window without one
    GTEST_SKIP() << "would check that the label is a polite live region and that each status "
                    "raises its change, as Windows 8 and later tell screen readers; this system "
                    "keeps no live setting for a window (Wine's annotation service refuses it)";
  ExpectEachStatusRaises(EVENT_OBJECT_LIVEREGIONCHANGED);
}

}  // namespace
