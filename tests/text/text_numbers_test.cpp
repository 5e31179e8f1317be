// Numbers read from texts (full-width forms included) and written to them, and byte codes.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <limits>

#include "text/text_ops.h"

namespace quorvane {
namespace {

// Wraps bytes in a Text, so the case tables can hold plain C strings.
Text T(std::string_view bytes) { return Text(bytes); }

// Leading white space is skipped, then an optional sign, then digits up to the first other byte;
// no digits read gives 0, even when digits follow later, as in "other two-byte character stops".
TEST(TextNumbers, TextToInteger) {
  struct Case {
    const char* name;
    const char* text;
    int32_t expected;
  };
  // Values past int32_t clamp to INT_MAX or INT_MIN, so "2147483648" gives INT_MAX; twenty-one
  // characters with leading zeros still read as 12, since only the value clamps, not the length of
  // the digits.
  const Case cases[] = {
      {"spaces, sign, digits, letters", "  -12ab", -12},
      {"full-width digits", "\xA3\xB1\xA3\xB2", 12},
      {"full-width minus and digits",
       "\xA3\xAD\xA3\xB1"
       "5",
       -15},
      {"ideographic space is skipped",
       "\xA1\xA1"
       "7",
       7},
      {"empty", "", 0},
      {"letters only", "abc", 0},
      {"sign only", "+", 0},
      {"plus sign", "+42", 42},
      {"all white space kinds", " \t\r\n\v\f9", 9},
      {"digits then full-width letter", "3\xA3\xC1", 3},
      {"other two-byte character stops",
       "\xD6\xD0"
       "5",
       0},
      {"maximum", "2147483647", INT_MAX},
      {"minimum", "-2147483648", INT_MIN},
      {"saturates high", "2147483648", INT_MAX},
      {"saturates low", "-99999999999999999999", INT_MIN},
      {"leading zeros", "000000000000000000012", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextToInteger(T(c.text)), c.expected);
  }
}

// A point or an exponent is taken only when digits follow it, so "2e" and "2e+x" read as 2; "inf"
// and "0x10" read as 0, because no digit comes first.
TEST(TextNumbers, TextToNumber) {
  struct Case {
    const char* name;
    const char* text;
    double expected;
  };
  const Case cases[] = {
      {"decimal", " 3.25kg", 3.25},
      {"negative with exponent", "-1.5e3x", -1500},
      {"exponent without digits is not taken", "2e", 2},
      {"exponent with sign but no digits", "2e+x", 2},
      {"second point ends the number", "1.2.3", 1.2},
      {"leading point", ".5", 0.5},
      {"trailing point", "5.", 5},
      {"point only", ".", 0},
      {"letters", "abc", 0},
      {"infinity is not a number here", "inf", 0},
      {"hexadecimal is not read", "0x10", 0},
      {"full-width digits and point", "\xA3\xB1\xA3\xAE\xA3\xB5", 1.5},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(TextToNumber(T(c.text)), c.expected);
  }
  EXPECT_TRUE(std::isinf(TextToNumber(T("1e999"))));
}

// Past the range of double the reading is what strtod gives: infinity for a huge number, zero
// for a tiny one, each with its sign, and the largest and smallest doubles still read exactly.
TEST(TextNumbers, TextToNumberOutOfRange) {
  struct Case {
    const char* name;
    const char* text;
    double expected;
  };
  // Each case also checks the sign bit: -0.0 == 0 is true, so only signbit tells the "tiny
  // negative" case apart.
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {"huge", "1e999", inf},
      {"huge with plus", "+1e999", inf},
      {"huge negative", "-1e999", -inf},
      {"many digits", "1234567890123456789e300", inf},
      {"huge exponent", "1e99999999999999999999", inf},
      {"tiny", "1e-999", 0},
      {"tiny negative", "-1e-999", -0.0},
      {"tiny from a fraction", "0.0001e-330", 0},
      {"tiny with many digits", "123456e-335", 0},
      {"tiny exponent", "1e-99999999999999999999", 0},
      {"zero with a huge exponent", "0e999", 0},
      {"largest double", "1.7976931348623157e308", std::numeric_limits<double>::max()},
      {"smallest subnormal", "4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double value = TextToNumber(T(c.text));
    EXPECT_EQ(value, c.expected);
    EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
  }
}

// The previous name is copied into a std::string because the pointer setlocale returns may be
// overwritten by the next setlocale call.
TEST(TextNumbers, TextToNumberIgnoresTheProcessLocale) {
  // The window toolkit adopts the user's locale; a comma locale must not change the reading.
  const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  // The C library names a German locale its own way: glibc after POSIX, Windows' in words.
  bool german = false;
  // The || stops trying names after the first one that setlocale accepts; a refused name leaves
  // the locale unchanged.
  for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"})
    german = german || std::setlocale(LC_NUMERIC, name) != nullptr;
  if (!german) GTEST_SKIP() << "no German locale";
  const double value = TextToNumber(T("2.5"));
  // The locale is restored before the check, so the comma locale is put back even when the
  // expectation fails.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_DOUBLE_EQ(value, 2.5);
}

// Hex shows the 32-bit two's complement pattern in upper case with no leading zeros: -1 gives
// FFFFFFFF and INT_MIN gives 80000000.
TEST(TextNumbers, IntegerToTextAndHex) {
  struct Case {
    int32_t value;
    const char* decimal;
    const char* hex;
  };
  const Case cases[] = {
      {0, "0", "0"},
      {10, "10", "A"},
      {255, "255", "FF"},
      {-1, "-1", "FFFFFFFF"},
      {INT_MAX, "2147483647", "7FFFFFFF"},
      {INT_MIN, "-2147483648", "80000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(IntegerToText(c.value), T(c.decimal));
    EXPECT_EQ(IntegerToHex(c.value), T(c.hex));
  }
}

// Positions count from 1, and each byte reads as a signed char: 0xD6 is 214, which gives -42.
// Position 0, a position past the end and an empty text all give 0.
TEST(TextNumbers, ByteCodes) {
  const Text text = T("\xD6z");
  EXPECT_EQ(ByteCodeAt(text, 1), -42);
  EXPECT_EQ(ByteCodeAt(text, 2), 'z');
  EXPECT_EQ(ByteCodeAt(text, 0), 0);
  EXPECT_EQ(ByteCodeAt(text, 3), 0);
  EXPECT_EQ(ByteCodeAt(Text(), 1), 0);

  // Code 0 gives an empty text, not a zero byte; a code such as 0xD6 gives that single byte.
  EXPECT_EQ(CharFromCode(0), Text());
  EXPECT_EQ(CharFromCode('A'), T("A"));
  EXPECT_EQ(CharFromCode(0xD6), T("\xD6"));

  // A count of zero or below gives an empty text.
  EXPECT_EQ(BlankText(3), T("   "));
  EXPECT_EQ(BlankText(0), Text());
  EXPECT_EQ(BlankText(-2), Text());
}

}  // namespace
}  // namespace quorvane
