// The 1-based array and the error stop that guards its bounds.
#include <gtest/gtest.h>

#include "stop_exit_code.h"
#include "text/text_ops.h"

namespace quorvane {
namespace {

// A fresh array for each test, so a test that changes its copy leaves the next one's input intact.
Array<Text> ThreeTexts() { return {Text("a"), Text("b"), Text("c")}; }

TEST(ArrayAccess, NumbersFromOne) {
  Array<Text> array = ThreeTexts();
  EXPECT_EQ(array.Count(), 3);
  EXPECT_EQ(array[1], Text("a"));
  EXPECT_EQ(array[3], Text("c"));
  array[2] = Text("B");
  EXPECT_EQ(array.At(2), Text("B"));
  EXPECT_EQ(Array<int32_t>().Count(), 0);
}

TEST(ArrayAccess, RemoveAtOutsideTheRangeChangesNothing) {
  // Positions 0, below 0, one past the count and both int32 extremes all fall outside 1 to 3, and
  // RemoveAt must leave the elements alone for each.
  for (int32_t k : {0, -1, 4, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(k);
    Array<Text> array = ThreeTexts();
    array.RemoveAt(k);
    EXPECT_EQ(array, ThreeTexts());
  }
  Array<Text> array = ThreeTexts();
  array.RemoveAt(1);
  EXPECT_EQ(array, (Array<Text>{Text("b"), Text("c")}));
  array.Clear();
  EXPECT_TRUE(array.empty());
}

TEST(ArrayAccess, CopiesAreIndependent) {
  Array<Text> original = ThreeTexts();
  Array<Text> copy = original;
  copy[1] = Text("changed");
  copy.Append(Text("d"));
  EXPECT_EQ(original, ThreeTexts());
}

using ArrayAccessDeathTest = testing::Test;

TEST_F(ArrayAccessDeathTest, ElementOutsideTheCountStopsTheProgram) {
  // The threadsafe style re-runs the test binary in the child process, so each statement runs
  // there alone and only the exit code and stderr come back.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Array<Text> array = ThreeTexts();
  // The message is matched as a regular expression against stderr, so each statement checks which
  // bound was crossed as well as the exit code.
  EXPECT_EXIT((void)array[0], testing::ExitedWithCode(test_support::kStopExitCode), "below 1");
  EXPECT_EXIT((void)array[4], testing::ExitedWithCode(test_support::kStopExitCode),
              "above the element count");
  Array<int32_t> empty;
  // Writing through operator[] on an empty array must stop the same way as reading, before
  // anything is stored.
  EXPECT_EXIT(empty[1] = 5, testing::ExitedWithCode(test_support::kStopExitCode),
              "above the element count");
}

}  // namespace
}  // namespace quorvane
