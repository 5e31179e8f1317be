// What the Qt and the Win32 query timing programs share apart from their windows: which queries
// a run makes, taken from its command line, and the line each query's figures are printed as.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "heavy_log_site.h"

namespace quorvane::bench {

struct TimedQuery {
  std::string name;  // as the report line shows it, e.g. "200000 segments"
  const char* av;    // typed into 编辑框2
};

struct QueryTimingRun {
  HeavyLogCounts counts;  // for the stand-in site, before the window opens
  std::vector<TimedQuery> queries;
};

// The run the arguments ask for: "smallest" for the small counts, "segments" or "title" for that
// query alone (in a process of its own, as the peak memory only grows). Other arguments are
// ignored; none runs both queries with the full counts.
QueryTimingRun QueryTimingRunFromArguments(int argc, char** argv);

// How one window's report names its figures.
struct ReportWording {
  const char* toolkit;     // "qt" or "win32"
  const char* peakMemory;  // "peak resident" or "peak working set"
  const char* loggedUnit;  // what `logged` counts: "bytes" or "characters"
};

struct QueryFigures {
  std::string name;
  double queriedSeconds = 0;
  size_t peakBytesBefore = 0;
  size_t peakBytesAfter = 0;
  size_t logged = 0;
  // Only where the window was watched while the query ran.
  std::optional<double> longestUnansweredSeconds;
  double emptyingSeconds = 0;
};

// The report's line for one query, ending in a line break.
std::string QueryReportLine(const ReportWording& wording, const QueryFigures& figures);

// Prints QueryReportLine to the standard output at once, so that a run cut short keeps it.
void PrintQueryReport(const ReportWording& wording, const QueryFigures& figures);

}  // namespace quorvane::bench
