// The message dispatch and window keeping hooks, the pseudo-random generator and the error stop.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <new>
#include <set>
#include <vector>

#include "stop_exit_code.h"
#include "text/services.h"

namespace quorvane {
namespace {

// ProcessPendingEvents calls whatever dispatcher was last installed, once per call, and does
// nothing when none is set; installing nullptr uninstalls it, so the last call leaves the count at
// 2.
TEST(Services, ProcessPendingEventsRunsTheInstalledDispatcher) {
  ProcessPendingEvents();  // nothing installed: nothing happens
  int calls = 0;
  SetPendingEventsDispatcher([&] { ++calls; });
  ProcessPendingEvents();
  ProcessPendingEvents();
  EXPECT_EQ(calls, 2);
  SetPendingEventsDispatcher(nullptr);
  ProcessPendingEvents();
  EXPECT_EQ(calls, 2);
}

TEST(Services, DispatcherMayReplaceItselfWhileRunning) {
  int innerCalls = 0;
  // The outer dispatcher swaps in the inner one while it is itself running: the first call runs
  // only the outer, and only the second reaches the inner, which gives exactly 1.
  SetPendingEventsDispatcher([&] { SetPendingEventsDispatcher([&] { ++innerCalls; }); });
  ProcessPendingEvents();
  ProcessPendingEvents();
  EXPECT_EQ(innerCalls, 1);
  // Both lambdas capture locals by reference, so the hook is cleared before they go out of scope
  // and a later test calls into a dead frame.
  SetPendingEventsDispatcher(nullptr);
}

// The keeper and the dispatcher are separate hooks: with both installed, KeepWindowAlive runs the
// keeper alone, so dispatches stays 0.
TEST(Services, KeepWindowAliveRunsTheInstalledKeeperOnly) {
  KeepWindowAlive();  // nothing installed: nothing happens
  int keeps = 0;
  int dispatches = 0;
  SetWindowKeeper([&] { ++keeps; });
  SetPendingEventsDispatcher([&] { ++dispatches; });
  KeepWindowAlive();
  EXPECT_EQ(keeps, 1);
  EXPECT_EQ(dispatches, 0);
  SetWindowKeeper(nullptr);
  SetPendingEventsDispatcher(nullptr);
  KeepWindowAlive();
  EXPECT_EQ(keeps, 1);
}

// Swapped bounds are put in order, a negative low bound is raised to 0, and two negative bounds
// leave only 0; the INT_MAX cases check the bounds hold at the top of the int32_t range.
TEST(Services, RandomInRangeKeepsItsBounds) {
  struct Case {
    const char* name;
    int32_t lo, hi;
    int32_t expectedLow, expectedHigh;
  };
  const Case cases[] = {
      {"plain", 3, 7, 3, 7},
      {"swapped", 7, 3, 3, 7},
      {"negative low raised to 0", -5, 2, 0, 2},
      {"both negative", -5, -1, 0, 0},
      {"equal", 4, 4, 4, 4},
      {"whole non-negative range", 0, INT_MAX, 0, INT_MAX},
      {"top of the range", INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX},
      {"INT_MIN to INT_MAX", INT_MIN, INT_MAX, 0, INT_MAX},
  };
  // Seeded once for every case; 200 draws per case check only the bounds, not the spread.
  SeedRandom();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 200; ++i) {
      const int32_t value = RandomInRange(c.lo, c.hi);
      EXPECT_GE(value, c.expectedLow);
      EXPECT_LE(value, c.expectedHigh);
    }
  }
}

// With 500 draws from six values, the chance that any one value is never drawn is about 6 ×
// (5/6)^500, far too small to make the test flaky.
TEST(Services, RandomInRangeReachesEveryValueOfASmallRange) {
  SeedRandom();
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i)
    seen.insert(RandomInRange(1, 6));
  EXPECT_EQ(seen, (std::set<int32_t>{1, 2, 3, 4, 5, 6}));
}

// Two back-to-back seedings must give different eight-value sequences, so the seed cannot come
// from the millisecond clock alone.
TEST(Services, SeedingsInTheSameMillisecondDiffer) {
  auto sequence = [] {
    SeedRandom();
    std::vector<int32_t> values;
    for (int i = 0; i < 8; ++i)
      values.push_back(RandomInRange(0, INT_MAX));
    return values;
  };
  // Back to back, these nearly always fall within one millisecond of each other.
  EXPECT_NE(sequence(), sequence());
}

using ServicesDeathTest = testing::Test;

// The threadsafe style runs the death test in a freshly started child process, and kStopExitCode
// maps the stop's -1 to what that child's exit code reads as on this platform.
TEST_F(ServicesDeathTest, StopWithErrorWritesToStandardErrorWithoutAReporter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(StopWithError("disk on fire"), testing::ExitedWithCode(test_support::kStopExitCode),
              "disk on fire");
}

// Once a reporter is installed, the matched standard error is the reporter's own line, which shows
// it got the description unchanged.
TEST_F(ServicesDeathTest, StopWithErrorHandsTheDescriptionToTheReporter) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetErrorReporter([](std::string_view description) {
          std::fprintf(stderr, "reported <%.*s>\n", static_cast<int>(description.size()),
                       description.data());
        });
        StopWithError("bad index");
      },
      testing::ExitedWithCode(test_support::kStopExitCode), "reported <bad index>");
}

// The reporter stops again from inside the first stop; the process must still end with the stop's
// exit code and the second description, not call the reporter again without end.
TEST_F(ServicesDeathTest, AReporterThatFailsDoesNotLoop) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetErrorReporter([](std::string_view) { StopWithError("reporter broke"); });
        StopWithError("first fault");
      },
      testing::ExitedWithCode(test_support::kStopExitCode), "reporter broke");
}

// Running out of memory must end the process like any other stop, with the same exit code and "out
// of memory" on standard error.
TEST_F(ServicesDeathTest, MemoryExhaustionStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        InstallOutOfMemoryStop();
        // The new handler is what operator new calls when it cannot allocate; calling it
        // directly shows the wiring without exhausting the machine's memory.
        std::get_new_handler()();
      },
      testing::ExitedWithCode(test_support::kStopExitCode), "out of memory");
}

}  // namespace
}  // namespace quorvane
