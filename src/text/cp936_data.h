// The code-page-936 table as data, generated once from glibc's converter (see
// scripts/make-cp936-table for how and why), so that every platform converts the same way.
// Internal to the text library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane::text_detail {

inline constexpr unsigned kCp936FirstLead = 0x81;
inline constexpr unsigned kCp936FirstTrail = 0x40;
inline constexpr size_t kCp936LeadCount = 0xFE - kCp936FirstLead + 1;
inline constexpr size_t kCp936TrailCount = 0xFE - kCp936FirstTrail + 1;
inline constexpr size_t kCp936HighSingleCount = 0x80;

// The code point of each single byte 0x80 + i, 0 where none is defined.
extern const uint16_t kCp936HighSingles[kCp936HighSingleCount];
// The code point of the pair (kCp936FirstLead + lead, kCp936FirstTrail + trail) at
// lead * kCp936TrailCount + trail, 0 where none is defined.
extern const uint16_t kCp936Pairs[kCp936LeadCount * kCp936TrailCount];

}  // namespace quorvane::text_detail
