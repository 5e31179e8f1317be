// The compiled-in code-page-936 table against the C library's converter it was made from: a
// table that drifted from glibc's would show here, on the platform that has the converter.
#include <gtest/gtest.h>

#include <iconv.h>

#include <string>

#include "text/encoding.h"

namespace quorvane {
namespace {

// Every two-byte code glibc's converter defines must come back unchanged through both
// directions, and agree with that converter; this checks the whole table, not a sample.
TEST(GbkToUtf8, EveryDefinedPairRoundTripsAndMatchesIconv) {
  iconv_t toUtf8 = iconv_open("UTF-8", "CP936");
  ASSERT_NE(toUtf8, reinterpret_cast<iconv_t>(-1));
  int defined = 0;
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;  // not a trail byte; the named cases cover it
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char expected[8] = {};
      char* in = pair;
      size_t inLeft = 2;
      char* out = expected;
      size_t outLeft = sizeof expected;
      const bool known = iconv(toUtf8, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
      iconv(toUtf8, nullptr, nullptr, nullptr, nullptr);
      const std::string utf8 = GbkToUtf8(std::string_view(pair, 2));
      if (!known) {
        EXPECT_EQ(utf8, "\xEF\xBF\xBD") << std::hex << lead << ' ' << trail;
        continue;
      }
      ++defined;
      ASSERT_EQ(utf8, std::string_view(expected, sizeof expected - outLeft))
          << std::hex << lead << ' ' << trail;
      ASSERT_EQ(Utf8ToGbk(Bytes(utf8)).view(), std::string_view(pair, 2))
          << std::hex << lead << ' ' << trail;
    }
  }
  iconv_close(toUtf8);
  EXPECT_GT(defined, 20000);  // GBK defines 21886 codes; far fewer means the table was not built
}

}  // namespace
}  // namespace quorvane
