// The order in which held input and held actions run once a wait ends: each in its place by the
// time it came, where the window system's input carries stamps of a clock the program reads;
// otherwise the held actions first, then the input.
#include "controls/held_actions.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace quorvane {
namespace {

using Stamp = HeldActions::Stamp;

class HeldActionsTest : public testing::Test {
 protected:
  // An action the window asks for while a fetch holds the handlers, at `at` on the input clock.
  void AskDuringWait(const std::string& name, Stamp at) {
    now = at;
    const HeldActions::Scope held(actions);
    actions.RunWhenMayRun(Recorder(name));
  }
  // Input the window system keeps until the program takes it (after the wait).
  void Queue(const std::string& name, Stamp stamp) { windowSystem.emplace_back(stamp, name); }
  // The message loop's turn: the window system's input is taken in order (it may come before
  // the drain, or the drain asks for it first).
  void TakeInput() {
    while (!windowSystem.empty()) {
      auto [stamp, name] = windowSystem.front();
      windowSystem.pop_front();
      actions.DeliverInput(stamp, [&] { actions.RunWhenMayRun(Recorder(name)); });
    }
  }
  // What the window's dispatch between a login's reads takes: all that waits, in order.
  void Dispatch() {
    actions.DeliverPendingInput();
    TakeInput();
    actions.Drain();
  }
  std::function<void()> Recorder(const std::string& name) {
    return [this, name] {
      ran.push_back(name);
      if (auto nested = alsoAsks.find(name); nested != alsoAsks.end()) {
        actions.RunWhenMayRun(Recorder(nested->second));
      }
      if (readsAnswer.count(name) != 0) {
        Dispatch();
        ran.push_back("/" + name);
      }
    };
  }

  bool clockReadable = true;
  Stamp now = 100000;
  std::deque<std::pair<Stamp, std::string>> windowSystem;
  std::map<std::string, std::string> alsoAsks;  // a handler that asks for another one
  std::set<std::string> readsAnswer;  // a handler that dispatches what waits, as a login does
  std::vector<std::string> ran;
  int drainRequests = 0;
  int inputAskedFor = 0;  // by a drain, before its actions
  HeldActions actions{HeldActions::Hooks{[this] { ++drainRequests; },
                                         [this]() -> std::optional<Stamp> {
                                           if (!clockReadable) return std::nullopt;
                                           return now;
                                         },
                                         [this](Stamp) {
                                           ++inputAskedFor;
                                           TakeInput();
                                         }}};
};

struct OrderCase {
  const char* name;
  bool inputBeforeDrain;  // the loop hands out the input before the drain's turn
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class HeldActionsOrderTest : public HeldActionsTest,
                             public testing::WithParamInterface<OrderCase> {};

TEST_P(HeldActionsOrderTest, InputAndActionsRunInTheOrderTheyCame) {
  // A click, then a focus that asks for a captcha, then a key, then a press by a program.
  Queue("click", 100010);
  AskDuringWait("captcha", 100020);
  Queue("key", 100030);
  AskDuringWait("press", 100040);
  now = 100500;
  if (GetParam().inputBeforeDrain) TakeInput();
  actions.Drain();
  TakeInput();
  EXPECT_EQ(ran, (std::vector<std::string>{"click", "captcha", "key", "press"}));
  EXPECT_GE(drainRequests, 1);
}

INSTANTIATE_TEST_SUITE_P(Loops, HeldActionsOrderTest,
                         testing::Values(OrderCase{"drain_first", false},
                                         OrderCase{"input_first", true}),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.name);
                         });

// A login asked for while a fetch held the handlers (a button pressed by another program), and
// the user's input after it: the login's reads dispatch what waits, so the input runs nested in
// the login in the order it came, and so does an action asked for after that input.
struct NestedCase {
  const char* name;
  std::vector<std::pair<std::string, Stamp>> input;  // after the login was asked for
  std::vector<std::pair<std::string, Stamp>> askedLater;
  std::vector<std::string> ran;
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class HeldActionsNestedTest : public HeldActionsTest,
                              public testing::WithParamInterface<NestedCase> {};

TEST_P(HeldActionsNestedTest, InputAfterAHeldLoginRunsNestedInItInOrder) {
  readsAnswer.insert("login");
  AskDuringWait("login", 100020);
  for (const auto& [name, stamp] : GetParam().input)
    Queue(name, stamp);
  for (const auto& [name, stamp] : GetParam().askedLater)
    AskDuringWait(name, stamp);
  now = 100500;
  actions.Drain();
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, GetParam().ran);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeldActionsNestedTest,
    testing::Values(NestedCase{"one_click", {{"click", 100030}}, {}, {"login", "click", "/login"}},
                    NestedCase{"click_then_key",
                               {{"click", 100030}, {"key", 100040}},
                               {},
                               {"login", "click", "key", "/login"}},
                    NestedCase{"click_then_focus",
                               {{"click", 100030}},
                               {{"captcha", 100040}},
                               {"login", "click", "captcha", "/login"}},
                    NestedCase{"focus_then_click",
                               {{"click", 100040}},
                               {{"captcha", 100030}},
                               {"login", "captcha", "click", "/login"}}),
    [](const testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

TEST_F(HeldActionsTest, WithoutAnInputClockHeldActionsRunBeforeHeldInput) {
  clockReadable = false;
  Queue("click", 100010);
  AskDuringWait("captcha", 100020);
  actions.Drain();
  EXPECT_EQ(inputAskedFor, 0);
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"captcha", "click"}));
}

TEST_F(HeldActionsTest, AStampFarFromTheClockKeepsHeldActionsFirst) {
  // A platform that stamps input with a timer of its own, counted from the program's start, on
  // a machine that has run for hours.
  Queue("click", 1500);
  AskDuringWait("captcha", 10000020);
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"captcha", "click"}));
}

TEST_F(HeldActionsTest, AnUnstampedEventKeepsHeldActionsFirst) {
  // A click another program sent with no time (0), on a machine up for less than five minutes.
  AskDuringWait("captcha", 100020);
  Queue("sent click", 0);
  now = 100500;
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"captcha", "sent click"}));
}

TEST_F(HeldActionsTest, OrderHoldsAcrossTheClocksWrap) {
  Queue("click", 0xfffffff0u);
  AskDuringWait("captcha", 0x10u);
  now = 0x20u;
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"click", "captcha"}));
}

TEST_F(HeldActionsTest, WhatAHandlerAsksForWaitsBehindTheActionsThatWait) {
  // The click's handler came before the captcha and runs first; what it asks for itself came
  // after the captcha.
  alsoAsks["click"] = "asked by the click";
  Queue("click", 100010);
  AskDuringWait("captcha", 100020);
  now = 100500;
  TakeInput();
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"click", "captcha", "asked by the click"}));
}

TEST_F(HeldActionsTest, InputDeliveredWhileHeldWaitsItsTurn) {
  AskDuringWait("captcha", 100020);
  {
    const HeldActions::Scope held(actions);
    actions.DeliverInput(100010, [&] { actions.RunWhenMayRun(Recorder("click")); });
  }
  EXPECT_TRUE(ran.empty());
  actions.Drain();
  EXPECT_EQ(ran, (std::vector<std::string>{"captcha", "click"}));
}

TEST_F(HeldActionsTest, NothingRunsOnceRefused) {
  Queue("click", 100010);
  AskDuringWait("captcha", 100020);
  actions.RefuseForGood();
  TakeInput();
  actions.Drain();
  EXPECT_TRUE(ran.empty());
}

}  // namespace
}  // namespace quorvane
