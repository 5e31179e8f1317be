// The two queries that fill the log box most, served by the stand-in site alike to the Qt and
// the Win32 timing programs, so that one run on one machine times both windows on the same
// work: a video whose play-address answer lists many segments, and one whose page title is
// millions of characters long.
#pragma once

#include <cstddef>
#include <string>

#include "testsite/stand_in_site.h"

namespace quorvane::bench {

// The AV numbers to type into 编辑框2.
inline constexpr char kManySegmentsAv[] = "1219760";
inline constexpr char kLongTitleAv[] = "4096001";

struct HeavyLogCounts {
  int segments = 200000;
  size_t titleCharacters = 2000000;
};

// Counts small enough for a run that only shows the programs still work.
inline constexpr HeavyLogCounts kSmallestCounts{200, 2000};

// Routes both videos on `site`: the first with `counts.segments` segments, the second with a
// title of `counts.titleCharacters` characters and no play-address answer.
void ServeHeavyLogVideos(testsite::StandInSite& site, const HeavyLogCounts& counts);

// This process's peak resident memory so far, in bytes (on Windows the peak working set).
size_t PeakMemoryBytes();

}  // namespace quorvane::bench
