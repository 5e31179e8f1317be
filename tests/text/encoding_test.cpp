// UTF-8 to code page 936 and back. Expected code-page-936 bytes are written out in hex so the
// tests do not lean on the converter they check.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "text/encoding.h"
#include "text/text_ops.h"

namespace quorvane {
namespace {

using namespace std::literals;

TEST(Utf8ToGbk, ConvertsCharactersAndReplacesWhatHasNoForm) {
  struct Case {
    const char* name;
    std::string_view utf8;
    std::string_view gbk;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII byte for byte", "GET /video/av170001 HTTP/1.1\r\n~",
       "GET /video/av170001 HTTP/1.1\r\n~"},
      {"login error phrase", "\xE9\xAA\x8C\xE8\xAF\x81\xE7\xA0\x81\xE9\x94\x99\xE8\xAF\xAF",
       "\xD1\xE9\xD6\xA4\xC2\xEB\xB4\xED\xCE\xF3"},
      {"two-byte UTF-8 form", "\xC2\xA7", "\xA1\xEC"},
      {"full-width letter", "\xEF\xBC\xA1", "\xA3\xC1"},
      {"ideographic space", "\xE3\x80\x80", "\xA1\xA1"},
      {"euro sign is the single byte 80", "\xE2\x82\xAC", "\x80"},
      {"no form in the code page", "\xC2\xA9|\xE0\xB8\x81", "?|?"},
      {"outside the BMP", "\xF0\x9F\x98\x80!", "?!"},
      {"lone FF", "\xFF", "?"},
      {"byte-order mark is converted, not stripped",
       "\xEF\xBB\xBF"
       "a",
       "?a"},
      {"zero byte ends the result", "ab\0\xE4\xB8\xAD"sv, "ab"},
      {"zero byte first", "\0ab"sv, ""},
      // Maximal subparts: one "?" for the longest prefix that could have begun a valid
      // sequence, and the byte that broke it is read again on its own.
      {"truncated three-byte sequence at the end", "a\xE4\xB8", "a?"},
      {"three-byte sequence broken by ASCII",
       "\xE4\xB8"
       "A",
       "?A"},
      {"lead byte followed by ASCII",
       "\xE4"
       "A",
       "?A"},
      {"truncated four-byte sequence",
       "\xF0\x9F\x98"
       "A",
       "?A"},
      {"overlong two-byte form", "\xC0\xAF", "??"},
      {"overlong three-byte form", "\xE0\x80\xAF", "???"},
      {"surrogate", "\xED\xA0\x80", "???"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
      {"stray continuation bytes", "\x80\xBF", "??"},
      {"F5 is never a lead byte", "\xF5\x80", "??"},
      {"invalid between Chinese", "\xE4\xB8\xAD\xFF\xE6\x96\x87", "\xD6\xD0?\xCE\xC4"},
      // Long enough for the word-at-a-time ASCII path, with a character in the middle.
      {"long ASCII runs",
       "0123456789abcdef\xE4\xB8\xAD"
       "0123456789abcdef",
       "0123456789abcdef\xD6\xD0"
       "0123456789abcdef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToGbk(Bytes(c.utf8)).view(), c.gbk);
  }
}

TEST(Utf8ToGbk, ConvertedPhraseIsFoundByItsLocalLiteral) {
  const Text page =
      Utf8ToGbk(Bytes("<p>\xE9\xAA\x8C\xE8\xAF\x81\xE7\xA0\x81\xE9\x94\x99\xE8\xAF\xAF</p>"sv));
  EXPECT_EQ(Local("验证码错误").view(), "\xD1\xE9\xD6\xA4\xC2\xEB\xB4\xED\xCE\xF3");
  EXPECT_EQ(FindText(page, Local("验证码错误")), 4);
}

TEST(GbkToUtf8, DecodesPairsAndReplacesBrokenOnes) {
  struct Case {
    const char* name;
    std::string_view gbk;
    std::string_view utf8;
  };
  const Case cases[] = {
      {"empty", "", ""},
      {"ASCII", "av170001\r\n", "av170001\r\n"},
      {"two characters", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"euro single byte", "\x80", "\xE2\x82\xAC"},
      {"FF stands alone",
       "\xFF"
       "a",
       "\xEF\xBF\xBD"
       "a"},
      {"lead byte at the end", "a\xD6", "a\xEF\xBF\xBD"},
      {"lead byte before CR LF keeps the line end", "\xD6\r\n", "\xEF\xBF\xBD\r\n"},
      {"lead byte before 7F", "\xD6\x7F", "\xEF\xBF\xBD\x7F"},
      {"pair the code page does not define",
       "\xA2\xAB"
       "x",
       "\xEF\xBF\xBD"
       "x"},
      {"zero bytes pass through", "a\0b"sv, "a\0b"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
}

// One digest of both conversions over every input that matters: each single byte and each
// two-byte sequence decoded, and each code point's UTF-8 form encoded. The same value on every
// platform means Linux and Windows turn every byte the same way; it changes only when the
// table or the conversions are changed on purpose.
uint64_t ConversionDigest() {
  uint64_t digest = 0xCBF29CE484222325u;  // 64-bit FNV-1a
  const auto mix = [&digest](std::string_view bytes) {
    for (const char byte : bytes) {
      digest ^= static_cast<unsigned char>(byte);
      digest *= 0x100000001B3u;
    }
    digest ^= 0x1FF;  // marks where one output ends, so "ab"+"c" differs from "a"+"bc"
    digest *= 0x100000001B3u;
  };
  for (unsigned first = 0; first <= 0xFF; ++first) {
    const char single = static_cast<char>(first);
    mix(GbkToUtf8(std::string_view(&single, 1)));
    if (first < 0x80) continue;
    for (unsigned second = 0; second <= 0xFF; ++second) {
      const char pair[2] = {static_cast<char>(first), static_cast<char>(second)};
      mix(GbkToUtf8(std::string_view(pair, 2)));
    }
  }
  for (uint32_t codePoint = 1; codePoint <= 0x10FFFF; ++codePoint) {
    if (codePoint >= 0xD800 && codePoint <= 0xDFFF) continue;
    std::string utf8;
    if (codePoint < 0x80) {
      utf8.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
      utf8 = {static_cast<char>(0xC0 | codePoint >> 6),
              static_cast<char>(0x80 | (codePoint & 0x3F))};
    } else if (codePoint < 0x10000) {
      utf8 = {static_cast<char>(0xE0 | codePoint >> 12),
              static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)),
              static_cast<char>(0x80 | (codePoint & 0x3F))};
    } else {
      utf8 = {static_cast<char>(0xF0 | codePoint >> 18),
              static_cast<char>(0x80 | (codePoint >> 12 & 0x3F)),
              static_cast<char>(0x80 | (codePoint >> 6 & 0x3F)),
              static_cast<char>(0x80 | (codePoint & 0x3F))};
    }
    mix(Utf8ToGbk(Bytes(utf8)).view());
  }
  return digest;
}

TEST(Cp936Table, EverySequenceConvertsAlikeOnEveryPlatform) {
  EXPECT_EQ(ConversionDigest(), 0xEA24C7863AB0DC37u);
}

// The table's deliberate choices, which the digest alone would not explain when it changes.
TEST(Cp936Table, DefinesTheCodePageAndLeavesTheUserAreasOut) {
  struct Case {
    const char* name;
    std::string_view gbk;
    std::string_view utf8;
  };
  const Case cases[] = {
      {"GB2312 hanzi", "\xD6\xD0", "\xE4\xB8\xAD"},               // 中
      {"GB2312 symbol", "\xA1\xA1", "\xE3\x80\x80"},              // ideographic space
      {"lead byte below GB2312's", "\x81\x40", "\xE4\xB8\x82"},   // 丂
      {"trail byte below GB2312's", "\xAA\x40", "\xE7\x8B\x9C"},  // 狜
      {"the euro sign's single byte", "\x80", "\xE2\x82\xAC"},
      {"user-defined area AAA1", "\xAA\xA1", "\xEF\xBF\xBD"},
      {"user-defined area F8A1", "\xF8\xA1", "\xEF\xBF\xBD"},
      {"user-defined area A140", "\xA1\x40", "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GbkToUtf8(c.gbk), c.utf8);
  }
  EXPECT_EQ(Utf8ToGbk(Bytes("\xEE\x80\x80")).view(), "?");  // U+E000, private use
}

}  // namespace
}  // namespace quorvane
