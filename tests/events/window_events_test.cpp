// The event table and what happens around its handlers, with the window played by a recorder:
// which events start what, the held-handlers rule, a window closed before a waiting handler's
// turn, and a close asked for while handlers run, nested ones included.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "events/window_events.h"
#include "query/query_state.h"
#include "support/fake_controls.h"

namespace quorvane {
namespace {

// A window as the table sees it. Held actions wait in a queue until Release().
class RecordingWindow : public WindowHooks {
 public:
  void BeginBusy() override {
    ++busyDepth;
    deepestBusy = std::max(deepestBusy, busyDepth);
  }
  void EndBusy() override { --busyDepth; }
  bool HandlersHeld() const override { return held; }
  void RunWhenHandlersMayRun(std::function<void()> action) override {
    if (!held && waiting.empty()) {
      action();
      return;
    }
    waiting.push_back(std::move(action));
  }
  bool Open() const override { return open; }
  void RequestClose() override { ++closeRequests; }
  void CloseNow() override { ++closes; }

  void Release() {
    held = false;
    while (!waiting.empty()) {
      std::function<void()> action = std::move(waiting.front());
      waiting.pop_front();
      action();
    }
  }

  bool held = false;
  bool open = true;
  int busyDepth = 0;
  int deepestBusy = 0;
  int closeRequests = 0;
  int closes = 0;
  std::deque<std::function<void()>> waiting;
};

// Controls that run a test's callback inside the next write of a box: a handler that is still
// running then.
class InterruptibleControls : public test_support::FakeControls {
 public:
  void WriteContent(EditBox box, const Text& text) override {
    FakeControls::WriteContent(box, text);
    if (std::function<void()> during = std::exchange(duringWrite, nullptr)) during();
  }
  std::function<void()> duringWrite;
};

// Nothing listens on port 1 of the loopback address: every fetch fails at once.
Endpoints Unreachable() {
  const std::string host = "127.0.0.1:1";
  return Endpoints{host, host, host, host, host};
}

class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { controls.contents[EditBox::编辑框1] = Text("old log\r\n"); }
  Text Log() { return controls.ReadContent(EditBox::编辑框1); }

  InterruptibleControls controls;
  QueryState state;
  RecordingWindow window;
  WindowEvents events{controls, Unreachable(), state, window};
};

struct TableCase {
  const char* name;
  ControlId control;
  ControlEvent event;
  std::optional<Handler> handler;
};

class EventTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(EventTableTest, NamesTheHandlerOfEachEventAndNoOther) {
  EXPECT_EQ(HandlerFor(GetParam().control, GetParam().event), GetParam().handler);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, EventTableTest,
    ::testing::Values(
        TableCase{"QueryClicked", Button::按钮2, ControlEvent::Clicked, Handler::QueryVideo},
        TableCase{"LoginClicked", Button::按钮1, ControlEvent::Clicked, Handler::SubmitLogin},
        TableCase{"LogoutClicked", Button::按钮3, ControlEvent::Clicked, Handler::Logout},
        TableCase{"CaptchaBoxFocused", EditBox::编辑框5, ControlEvent::GotFocus,
                  Handler::FetchCaptchaOnFocus},
        TableCase{"CaptchaPicturePressed", PictureBox::图片框2, ControlEvent::LeftMousePressed,
                  Handler::FetchCaptchaOnPress},
        TableCase{"ClearClicked", Button::清空内容, ControlEvent::Clicked, Handler::ClearLog},
        // Events the window has but the table leaves alone.
        TableCase{"OtherBoxFocused", EditBox::编辑框3, ControlEvent::GotFocus, std::nullopt},
        TableCase{"LogBoxFocused", EditBox::编辑框1, ControlEvent::GotFocus, std::nullopt},
        TableCase{"CoverPressed", PictureBox::图片框1, ControlEvent::LeftMousePressed,
                  std::nullopt},
        TableCase{"ButtonFocused", Button::按钮2, ControlEvent::GotFocus, std::nullopt},
        TableCase{"LabelClicked", Label::标签4, ControlEvent::Clicked, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowEventsTest, AnEventOutsideTheTableRunsNothing) {
  EXPECT_FALSE(events.Raise(EditBox::编辑框3, ControlEvent::GotFocus));
  EXPECT_TRUE(controls.calls.empty());
  EXPECT_TRUE(window.waiting.empty());
}

TEST_F(WindowEventsTest, AHandlerRunsAtOnceWhenNothingIsHeld) {
  EXPECT_TRUE(events.Raise(Button::清空内容, ControlEvent::Clicked));
  EXPECT_EQ(Log(), Text());
}

TEST_F(WindowEventsTest, AWorkflowRunsUnderTheBusyCursorAndTakesItBack) {
  events.Raise(Button::按钮3, ControlEvent::Clicked);
  EXPECT_EQ(window.deepestBusy, 1);
  EXPECT_EQ(window.busyDepth, 0);
  // The logout reported its failed fetch, so it did run.
  EXPECT_NE(Log(), Text("old log\r\n"));
}

TEST_F(WindowEventsTest, HeldEventsRunInTheirOrderOnceHandlersMayRun) {
  window.held = true;
  events.Raise(Button::清空内容, ControlEvent::Clicked);
  events.Raise(Button::按钮3, ControlEvent::Clicked);
  EXPECT_EQ(Log(), Text("old log\r\n"));
  window.Release();
  // Cleared first, then the logout's lines: the order the events came in.
  EXPECT_EQ(controls.calls.front(), "content box1 ");
  EXPECT_NE(Log(), Text());
}

TEST_F(WindowEventsTest, NothingStartsForAWindowClosedBeforeItsTurn) {
  window.held = true;
  events.Raise(Button::清空内容, ControlEvent::Clicked);
  window.open = false;
  window.Release();
  EXPECT_EQ(Log(), Text("old log\r\n"));
}

TEST_F(WindowEventsTest, AWindowNeverShownStillRunsWhatItIsAskedFor) {
  window.open = false;
  window.held = true;
  events.Raise(Button::清空内容, ControlEvent::Clicked);
  window.Release();
  EXPECT_EQ(Log(), Text());
}

TEST_F(WindowEventsTest, ACloseWhileHandlersAreHeldWaitsAndIsAskedAgain) {
  window.held = true;
  EXPECT_EQ(events.CloseRequested(), CloseStep::Wait);
  EXPECT_EQ(window.closeRequests, 0);
  window.Release();
  EXPECT_EQ(window.closeRequests, 1);
  EXPECT_EQ(window.closes, 0);
}

TEST_F(WindowEventsTest, ACloseWhileNoHandlerRunsClosesAtOnce) {
  EXPECT_EQ(events.CloseRequested(), CloseStep::Close);
  EXPECT_EQ(window.closes, 0);  // the window closes itself on that answer
}

TEST_F(WindowEventsTest, ACloseDuringNestedHandlersComesDueWhenTheOutermostEnds) {
  std::optional<CloseStep> step;
  int closesWhenInnerEnded = -1;
  // The outer clear is still inside its write when the inner one runs, as a handler dispatched
  // by a login's read loop runs inside the login; the close comes during the inner one.
  controls.duringWrite = [&] {
    controls.duringWrite = [&] { step = events.CloseRequested(); };
    events.Raise(Button::清空内容, ControlEvent::Clicked);
    closesWhenInnerEnded = window.closes;
  };
  events.Raise(Button::清空内容, ControlEvent::Clicked);
  EXPECT_EQ(step, CloseStep::HideUntilHandlersEnd);
  EXPECT_EQ(closesWhenInnerEnded, 0);
  EXPECT_EQ(window.closes, 1);
  // Once closed, the next request finds no handler running.
  EXPECT_EQ(events.CloseRequested(), CloseStep::Close);
}

TEST_F(WindowEventsTest, AHandlerWaitingForATableThatIsGoneDoesNothing) {
  RecordingWindow shortLived;
  shortLived.held = true;
  {
    WindowEvents gone(controls, Unreachable(), state, shortLived);
    gone.Raise(Button::清空内容, ControlEvent::Clicked);
  }
  shortLived.Release();
  EXPECT_EQ(Log(), Text("old log\r\n"));
}

}  // namespace
}  // namespace quorvane
