/*
 * Converts between the program's code-page-936 Text and the system's UTF-16 by way of UTF-8.
 * ToWide runs GbkToUtf8 and then decodes code point by code point, writing a code point above
 * U+FFFF as a surrogate pair. FromWide rejoins the pairs, encodes UTF-8 and hands the result to
 * Utf8ToGbk. A malformed sequence in either direction becomes U+FFFD rather than stopping the
 * conversion.
 */
#include "win32/wide_text.h"

#include <cstdint>

#include "text/encoding.h"

namespace quorvane::win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of well-formed UTF-8 (GbkToUtf8 writes nothing else; a caption in the
// source is UTF-8 too), moving `at` past it; a broken sequence gives U+FFFD for its first byte.
char32_t NextUtf8(std::string_view utf8, size_t& at) {
  const auto lead = static_cast<unsigned char>(utf8[at++]);
  if (lead < 0x80) return lead;
  // The number of trail bytes; a stray trail byte (0x80 to 0xBF) gives -1.
  int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (more < 0 || lead > 0xF4 || at + static_cast<size_t>(more) > utf8.size()) return kReplacement;
  // The mask keeps the lead's payload bits. For "中" (E4 B8 AD) it is 0x0F, giving 4, then
  // 4<<6|0x38 = 0x138, then 0x138<<6|0x2D = 0x4E2D.
  char32_t code = lead & (0x3F >> more);
  for (int i = 0; i < more; ++i) {
    const auto trail = static_cast<unsigned char>(utf8[at + static_cast<size_t>(i)]);
    if ((trail & 0xC0) != 0x80) return kReplacement;
    code = code << 6 | (trail & 0x3F);
  }
  at += static_cast<size_t>(more);
  // Rejects overlong forms: C0 80 decodes to 0, below 0x80 for one trail byte, and so reads as
  // U+FFFD.
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    return kReplacement;
  return code;
}

void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

}  // namespace

std::wstring WideFromUtf8(std::string_view utf8) {
  std::wstring wide;
  // Never more UTF-16 units than UTF-8 bytes: four bytes give at most two units.
  wide.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const char32_t code = NextUtf8(utf8, at);
    if (code < 0x10000) {
      wide += static_cast<wchar_t>(code);
    } else {
      // U+1F600: 0xF600 >> 10 = 0x3D gives D83D, and 0xF600 & 0x3FF = 0x200 gives DE00.
      wide += static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
      wide += static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    }
  }
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  std::string utf8;
  // One UTF-16 unit gives at most three bytes; a pair of two units gives four.
  utf8.reserve(wide.size() * 3);
  for (size_t at = 0; at < wide.size(); ++at) {
    const auto unit = static_cast<char16_t>(wide[at]);
    char32_t code = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < wide.size() && wide[at + 1] >= 0xDC00 &&
        wide[at + 1] <= 0xDFFF) {
      code = 0x10000 + ((unit - 0xD800) << 10) + (static_cast<char16_t>(wide[at + 1]) - 0xDC00);
      ++at;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      code = kReplacement;
    }
    AppendUtf8(utf8, code);
  }
  return utf8;
}

std::wstring ToWide(const Text& text) { return WideFromUtf8(GbkToUtf8(text.view())); }

Text FromWide(std::wstring_view wide) {
  const std::string utf8 = Utf8FromWide(wide);
  return Utf8ToGbk(Bytes(utf8.data(), utf8.size()));
}

}  // namespace quorvane::win32
