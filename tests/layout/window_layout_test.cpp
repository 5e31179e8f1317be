// Where the window comes up, for both front ends: the centring rule at any screen and window
// size. The table's own consistency is checked when it compiles.
#include "layout/window_layout.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct CentringCase {
  const char* name;
  int screenWidth, screenHeight;
  int outerWidth, outerHeight;
  ScreenPoint expected;
};

void PrintTo(const CentringCase& c, std::ostream* os) { *os << c.name; }

class CentringTest : public testing::TestWithParam<CentringCase> {};

TEST_P(CentringTest, PutsTheOuterCornerAtHalfTheSpareRoom) {
  const CentringCase& c = GetParam();
  EXPECT_EQ(CentredTopLeft(c.screenWidth, c.screenHeight, c.outerWidth, c.outerHeight), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CentringTest,
    testing::Values(CentringCase{"screen_1024x768", 1024, 768, 750, 628, {137, 70}},
                    CentringCase{"screen_1920x1080", 1920, 1080, 750, 628, {585, 226}},
                    // Integer division drops the odd pixel.
                    CentringCase{"odd_remainder", 1025, 769, 750, 628, {137, 70}},
                    CentringCase{"exactly_the_window", 750, 628, 750, 628, {0, 0}},
                    // The title bar stays on the screen.
                    CentringCase{"smaller_than_the_window", 640, 480, 750, 628, {0, 0}},
                    // A window scaled for 200 % on a 4K screen.
                    CentringCase{"scaled_window", 3840, 2160, 1500, 1256, {1170, 452}}),
    [](const testing::TestParamInfo<CentringCase>& info) { return std::string(info.param.name); });

TEST(CentringTest, TakesTheWindowsOwnSizeByDefault) {
  EXPECT_EQ(CentredTopLeft(1024, 768), (ScreenPoint{137, 70}));
}

}  // namespace
}  // namespace quorvane
