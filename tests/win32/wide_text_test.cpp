// The border between code-page-936 texts and UTF-16: what a control shows and gives back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

using namespace std::literals;

// Each case checks both directions, which need not match: bytes that do not decode become U+FFFD
// going in, and U+FFFD comes back as '?', as the cut-off lead byte and the undefined pair show.
TEST(WideText, CodePageTextToUtf16AndBack) {
  struct Case {
    const char* name;
    std::string_view gbk;
    std::wstring_view wide;
    std::string_view back;  // what FromWide gives for `wide`
  };
  const Case cases[] = {
      {"empty", "", L"", ""},
      {"ASCII with CR LF", "a\r\nb", L"a\r\nb", "a\r\nb"},
      {"hanzi", "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {"lead byte cut off", "a\xD6", L"a\uFFFD", "a?"},
      {"undefined pair", "\xA2\xAB", L"\uFFFD", "?"},
      {"euro single byte", "\x80", L"\u20AC", "\x80"},
  };
  // SCOPED_TRACE adds the case name to any failure inside this iteration.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToWide(Text(c.gbk)), c.wide);
    EXPECT_EQ(FromWide(c.wide).view(), c.back);
  }
}

// A surrogate pair is one character here, so it yields a single '?', while each lone surrogate
// yields its own '?'.
TEST(WideText, WhatCodePage936CannotHoldReadsAsQuestionMarks) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string_view gbk;
  };
  const Case cases[] = {
      {"outside the code page", L"\u0E01", "?"},
      {"surrogate pair", L"\xD83D\xDE00", "?"},
      {"lone high surrogate",
       L"a\xD83D"
       L"b",
       "a?b"},
      {"lone low surrogate at the end", L"a\xDE00", "a?"},
      {"text ends at U+0000", L"ab"s + L'\0' + L"cd", "ab"},
  };
  // The last case's std::wstring holds all five characters, yet only "ab" comes back: conversion
  // stops at the first U+0000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FromWide(c.wide).view(), c.gbk);
  }
}

// Malformed UTF-8 becomes U+FFFD, a four-byte sequence becomes a surrogate pair, and Utf8FromWide
// turns that pair back into four bytes.
TEST(WideText, Utf8CaptionsToUtf16) {
  EXPECT_EQ(WideFromUtf8("查询"), L"\u67E5\u8BE2");
  EXPECT_EQ(WideFromUtf8("\xF0\x9F\x98\x80"), L"\xD83D\xDE00");
  EXPECT_EQ(WideFromUtf8("a\xFF"
                         "b"),
            L"a\uFFFDb");
  EXPECT_EQ(WideFromUtf8("\xE4\xB8"), L"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(WideFromUtf8("\xC0\xAF"), L"\uFFFD");        // overlong: one broken character
  EXPECT_EQ(Utf8FromWide(L"\u67E5\xD83D\xDE00"), "\xE6\x9F\xA5\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace quorvane::win32
