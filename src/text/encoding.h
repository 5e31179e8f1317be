// The two conversions between code page 936 and Unicode. Utf8ToGbk is the border for what the
// site sends; GbkToUtf8 and the Utf8ToGbk of what the user typed serve the control layer.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvane {

// UTF-8 bytes to code-page-936 text. Each invalid UTF-8 sequence becomes U+FFFD and so "?";
// a character code page 936 cannot hold becomes "?"; a leading byte-order mark is converted,
// not stripped; the result is cut at the first zero byte. Empty input gives the empty text.
Text Utf8ToGbk(const Bytes& utf8);

// Code-page-936 bytes to UTF-8, for display. A lead byte without a valid trail byte, or a pair
// the code page does not define, becomes U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// The end of a code-page-936 text that a following text may still complete when the two are
// shown as one: a final CR (the next may start with LF) or a final lead byte that has no trail
// byte yet. Empty when the text ends on a whole character or is empty. The log boxes keep it
// so that a line appended later joins it as the whole text would read.
std::string OpenDisplayTail(std::string_view gbk);

}  // namespace quorvane
