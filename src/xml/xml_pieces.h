// Helpers shared by the parser's passes: whitespace tests and the split of the data at "<",
// produced piece by piece as views so that a large page is never copied piece by piece.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quorvane::xml_detail {

// Position of the first byte c in data at or after from, npos when none. Tags and the text
// between them are mostly a few dozen bytes, where a call to memchr costs more than the search,
// so the first 64 bytes are read here, 16 or 8 at a time, and only a longer stretch goes to
// memchr.
inline size_t FindByte(std::string_view data, char c, size_t from) {
  const size_t n = data.size();
  if (from >= n) return std::string_view::npos;
  const char* base = data.data();
  size_t i = from;
  const size_t stop = n - from > 64 ? from + 64 : n;
#if defined(__SSE2__)
  const __m128i pattern16 = _mm_set1_epi8(c);
  for (; i + 16 <= stop; i += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern16)));
    if (mask != 0) return i + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLow = 0x0101010101010101ull;
    constexpr uint64_t kHigh = 0x8080808080808080ull;
    const uint64_t pattern = kLow * static_cast<unsigned char>(c);
    for (; i + 8 <= stop; i += 8) {
      uint64_t word;
      std::memcpy(&word, base + i, 8);
      const uint64_t x = word ^ pattern;
      // The lowest flagged byte is always a real match (a false flag can only follow one), and
      // on a little-endian machine the lowest byte comes first in memory.
      const uint64_t flags = (x - kLow) & ~x & kHigh;
      if (flags != 0) return i + static_cast<size_t>(std::countr_zero(flags) / 8);
    }
  }
  for (; i < stop; ++i)
    if (base[i] == c) return i;
  if (stop == n) return std::string_view::npos;
  const void* hit = std::memchr(base + stop, c, n - stop);
  return hit == nullptr ? std::string_view::npos
                        : static_cast<size_t>(static_cast<const char*>(hit) - base);
}

// Position of the last byte c in data, npos when none: where a piece's last ">" is. It is mostly
// a few bytes from the piece's end, so the search runs backwards from there, 16 bytes at a time
// where the machine has SSE2.
inline size_t FindLastByte(std::string_view data, char c) {
  const char* base = data.data();
  size_t end = data.size();
#if defined(__SSE2__)
  const __m128i pattern16 = _mm_set1_epi8(c);
  for (; end >= 16; end -= 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + end - 16));
    const unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, pattern16)));
    if (mask != 0) return end - 16 + static_cast<size_t>(31 - std::countl_zero(mask));
  }
#endif
  for (; end > 0; --end)
    if (base[end - 1] == c) return end - 1;
  return std::string_view::npos;
}

// The same n bytes at a and b. Names, openers and markers are a few bytes long, where a call to
// memcmp costs more than the comparison.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  if (n > 16) return std::memcmp(a, b, n) == 0;
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline bool SameBytes(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// The bytes a Text made of them keeps: those before the first zero byte. Names and short
// values are walked by hand, since a memchr call would cost more; a longer text goes to memchr.
inline std::string_view UpToZero(std::string_view bytes) {
  if (bytes.size() <= 32) {
    for (size_t i = 0; i < bytes.size(); ++i)
      if (bytes[i] == '\0') return bytes.substr(0, i);
    return bytes;
  }
  const void* zero = std::memchr(bytes.data(), 0, bytes.size());
  return zero == nullptr
             ? bytes
             : bytes.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - bytes.data()));
}

inline bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Position of the first byte at or after from that StripWhitespace keeps, npos when none.
inline size_t NextKeptByte(std::string_view bytes, size_t from) {
  for (size_t i = from; i < bytes.size(); ++i)
    if (!IsXmlSpace(bytes[i])) return i;
  return std::string_view::npos;
}

// StripWhitespace itself: the bytes of `bytes` that are not space, tab, CR or LF, into out
// (emptied first). It stops once out holds `limit` bytes, so that a caller asking only whether
// the stripped form is one given byte reads no further than it needs to.
inline void StripWhitespaceInto(std::string_view bytes, std::string& out,
                                size_t limit = std::string_view::npos) {
  out.clear();
  for (size_t i = NextKeptByte(bytes, 0); i != std::string_view::npos && out.size() < limit;
       i = NextKeptByte(bytes, i + 1)) {
    out.push_back(bytes[i]);
  }
}

// StripWhitespace of bytes is empty (also for an empty view).
inline bool StripsToNothing(std::string_view bytes) {
  return NextKeptByte(bytes, 0) == std::string_view::npos;
}

// Calls visit(piece) for every piece of data between delimiters, in order, and stops early when
// visit returns false (the result is then false). With quoteAware a double quote flips
// "outside" and only delimiters outside quotes split; the last piece is then always visited.
// The plain split visits no piece for empty data and drops an empty last piece.
template <typename Visit>
bool ForEachPiece(std::string_view data, char delimiter, bool quoteAware, Visit&& visit) {
  size_t start = 0;
  if (!quoteAware) {
    if (data.empty()) return true;
    while (true) {
      const size_t at = FindByte(data, delimiter, start);
      if (at == std::string_view::npos) break;
      if (!visit(data.substr(start, at - start))) return false;
      start = at + 1;
    }
    if (start < data.size()) return visit(data.substr(start));
    return true;
  }
  bool outside = true;
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '"') outside = !outside;
    if (data[i] == delimiter && outside) {
      if (!visit(data.substr(start, i - start))) return false;
      start = i + 1;
    }
  }
  return visit(data.substr(start));
}

}  // namespace quorvane::xml_detail
