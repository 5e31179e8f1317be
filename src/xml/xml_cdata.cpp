// The CDATA pass: sections are cut out before the split at "<", because their content may hold
// "<" and ">", and put back when a tag's text is read.
#include <cstring>
#include <string>

#include "text/services.h"
#include "text/text_ops.h"
#include "xml/xml_document.h"
#include "xml/xml_pieces.h"

namespace quorvane {
namespace {

constexpr std::string_view kOpener = "<![CDATA[";
constexpr std::string_view kCloser = "]]>";
constexpr int kMarkerAttempts = 100;

// First occurrence of needle at or after from. memchr looks for needle[pivot], a byte that is
// rare in pages (the "[" of an opener, the "]" of a closer, the "@" of a marker), so the search
// does not stop at every "<" of the page; candidates are checked in order, so the first match
// found is the first occurrence.
size_t FindSequence(std::string_view haystack, std::string_view needle, size_t from,
                    size_t pivot = 0) {
  const size_t n = haystack.size();
  const size_t m = needle.size();
  if (m == 0 || from > n || n - from < m) return std::string_view::npos;
  const char* base = haystack.data();
  for (size_t q = from + pivot; q + (m - pivot) <= n;) {
    q = xml_detail::FindByte(haystack.substr(0, n - (m - pivot) + 1), needle[pivot], q);
    if (q == std::string_view::npos) break;
    if (xml_detail::SameBytes(base + q - pivot, needle.data(), m)) return q - pivot;
    ++q;
  }
  return std::string_view::npos;
}

// Without an "@" in the data no marker can occur in it, and the first one drawn is taken.
Bytes MarkerAbsentFrom(std::string_view data, int32_t length, bool mayHoldAt = true) {
  SeedRandom();
  const size_t letters = length > 0 ? static_cast<size_t>(length) : 0;
  std::string marker(letters + 1, '@');
  for (int attempt = 0; attempt < kMarkerAttempts; ++attempt) {
    for (size_t i = 1; i <= letters; ++i) {
      marker[i] = static_cast<char>('A' + RandomInRange(0, 25));
    }
    // One scan of the data per attempt, however the page is made.
    if (!mayHoldAt || FindSequence(data, marker, 0) == std::string_view::npos) {
      return Bytes(std::move(marker));
    }
  }
  return Bytes();
}

// The integer value of the placeholder's digits. ExtractCdata wrote them, so they are plain
// decimal and short; anything else goes through the general reading.
int32_t DecimalValue(std::string_view digits) {
  if (digits.empty() || digits.size() > 9) return TextToInteger(Text(digits));
  int32_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return TextToInteger(Text(digits));
    value = value * 10 + (c - '0');
  }
  return value;
}

// k in decimal, written straight into the placeholder rather than through a temporary string.
void AppendDecimal(std::string& out, int32_t k) {
  char digits[12];
  char* end = digits + sizeof digits;
  char* p = end;
  uint32_t rest = static_cast<uint32_t>(k);
  do {
    *--p = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  out.append(p, static_cast<size_t>(end - p));
}

}  // namespace

Bytes XmlDocument::MakeCdataMarker(const Bytes& data, int32_t length) {
  return MarkerAbsentFrom(data.view(), length);
}

int32_t XmlDocument::ExtractCdataInto(std::string_view in, bool mayHoldAt, bool zeroFree,
                                      std::string& out) {
  Bytes marker = MarkerAbsentFrom(in, 5, mayHoldAt);
  // The rewritten data is built in one pass. Searching on after the section's "]]>" finds the
  // same openers as searching the rewritten data after the placeholder's first byte would,
  // since a placeholder holds no "<".
  size_t copied = 0;
  int32_t k = 1;
  // Replaces in[a, resume) by the placeholder of section k, holding content.
  auto cut = [&](size_t a, std::string_view content, size_t resume) {
    if (k == 1) {
      out.clear();
      out.reserve(in.size() + marker.size() + 3);
    }
    out.append(in.substr(copied, a - copied));
    nodes.AppendSection(content, zeroFree);
    out.append(marker.view());
    out.push_back(',');
    AppendDecimal(out, k);
    out.push_back('.');
    copied = resume;
    ++k;
  };
  for (size_t a = FindSequence(in, kOpener, 0, 2); a != std::string_view::npos;
       a = FindSequence(in, kOpener, copied, 2)) {
    const size_t b = FindSequence(in, kCloser, a + 1);
    if (b == std::string_view::npos) {
      // An opener that is never closed. At the data's first byte the cut is still defined: an
      // empty section, and only the "<" (b - a + 3 = 1 byte) replaced by its placeholder.
      // Anywhere else that length is not positive and the same opener would be found again
      // for ever, so it stays as written. Either way every later opener lacks its "]]>" too,
      // and the extraction ends here.
      if (a == 0) cut(0, std::string_view(), 1);
      break;
    }
    cut(a, in.substr(a + kOpener.size(), b - a - kOpener.size()), b + kCloser.size());
  }
  if (k > 1) out.append(in.substr(copied));
  cdataMarker = std::move(marker);
  return k - 1;
}

int32_t XmlDocument::ExtractCdata(Bytes& data) {
  std::string rewritten;
  // The sections cut out so far are dropped again when memory runs out part-way; the marker
  // and data are only replaced once nothing can fail.
  const int32_t sectionsBefore = nodes.SectionCount();
  int32_t sections = 0;
  try {
    sections = ExtractCdataInto(data.view(), true, false, rewritten);
  } catch (...) {
    nodes.DropSectionsAfter(sectionsBefore);
    throw;
  }
  if (sections > 0) data = Bytes(std::move(rewritten));
  return sections;
}

int32_t XmlDocument::RestoredSection(std::string_view value) const {
  if (cdataMarker.empty()) return 0;
  const size_t a = FindSequence(value, cdataMarker.view(), 0);
  if (a == std::string_view::npos) return 0;
  const size_t b = xml_detail::FindByte(value, '.', a);
  // The digits start right after the marker and its comma.
  const size_t digitsAt = a + cdataMarker.size() + 1;
  if (b == std::string_view::npos || b <= digitsAt) return 0;
  const int32_t k = DecimalValue(value.substr(digitsAt, b - digitsAt));
  return k >= 1 && k <= nodes.SectionCount() ? k : 0;
}

Text XmlDocument::RestoreCdata(const Bytes& value) const {
  const int32_t k = RestoredSection(value.view());
  return Text(k == 0 ? value.view() : nodes.Section(k));
}

}  // namespace quorvane
