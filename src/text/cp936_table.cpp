// Spreads the compiled-in code-page-936 data over direct look-up tables, so the hot conversions
// are single array reads in both directions.
#include "text/cp936_table.h"

#include "text/cp936_data.h"

namespace quorvane::text_detail {

Cp936Table::Cp936Table() {
  for (uint16_t ascii = 1; ascii < 0x80; ++ascii)
    fromUnicode[ascii] = ascii;
  for (unsigned i = 0; i < kCp936HighSingleCount; ++i) {
    const uint16_t codePoint = kCp936HighSingles[i];
    highSingleToUnicode[i] = codePoint;
    if (codePoint != 0 && fromUnicode[codePoint] == 0)
      fromUnicode[codePoint] = static_cast<uint16_t>(0x80 + i);
  }
  for (unsigned lead = 0; lead < kCp936LeadCount; ++lead) {
    for (unsigned trail = 0; trail < kCp936TrailCount; ++trail) {
      const uint16_t codePoint = kCp936Pairs[lead * kCp936TrailCount + trail];
      if (codePoint == 0) continue;
      const unsigned leadByte = kCp936FirstLead + lead;
      const unsigned trailByte = kCp936FirstTrail + trail;
      pairToUnicode[(leadByte - 0x80) << 8 | trailByte] = codePoint;
      // When two sequences decode to one character, the first keeps it, as in the platform's
      // own table where the lower code is the canonical one.
      if (fromUnicode[codePoint] == 0)
        fromUnicode[codePoint] = static_cast<uint16_t>(leadByte << 8 | trailByte);
    }
  }
  // The replacement character stands for undecodable input and must come out as "?".
  fromUnicode[0xFFFD] = 0;
}

const Cp936Table& Cp936() {
  static const Cp936Table table;
  return table;
}

}  // namespace quorvane::text_detail
