// The one border between the program's code-page-936 texts and the system's UTF-16: every text
// a control shows or gives back crosses here, so no other file converts.
#pragma once

#include <string>
#include <string_view>

#include "text/text.h"

namespace quorvane::win32 {

// The text as the system shows it. Bytes that code page 936 does not define show as U+FFFD.
std::wstring ToWide(const Text& text);
// What a control holds, as code-page-936 text. A character code page 936 cannot hold becomes
// "?"; the text ends before the first U+0000, as every Text does. A lone surrogate reads as
// U+FFFD and so "?".
Text FromWide(std::wstring_view wide);

// A caption written in the UTF-8 source, for the system.
std::wstring WideFromUtf8(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace quorvane::win32
