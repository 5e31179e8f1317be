#include "query_timing_report.h"

#include <cstdio>

namespace quorvane::bench {
namespace {

double Mebibytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

// What `print(buffer, size)`, a call of snprintf with a literal format, writes, at any length.
template <typename Print>
std::string Printed(Print print) {
  // With no buffer, snprintf returns the length it would write; a length of zero or a negative
  // error gives an empty string.
  const int length = print(nullptr, 0);
  if (length <= 0) return {};
  // One byte more for the terminating null that snprintf writes, dropped again by the resize.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  print(text.data(), text.size());
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

QueryTimingRun QueryTimingRunFromArguments(int argc, char** argv) {
  bool smallest = false, segments = true, title = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    smallest = smallest || argument == "smallest";
    // Each choice clears the other query, so giving both "segments" and "title" leaves no query to
    // run.
    if (argument == "segments") title = false;
    if (argument == "title") segments = false;
  }
  QueryTimingRun run;
  run.counts = smallest ? kSmallestCounts : HeavyLogCounts{};
  // The answers are made before the window opens; one not asked for stays small.
  if (!segments) run.counts.segments = 1;
  if (!title) run.counts.titleCharacters = 1;
  // The name carries the count, such as "200 segments" in a "smallest" run.
  if (segments)
    run.queries.push_back({std::to_string(run.counts.segments) + " segments", kManySegmentsAv});
  if (title) {
    run.queries.push_back(
        {"title of " + std::to_string(run.counts.titleCharacters) + " chars", kLongTitleAv});
  }
  return run;
}

std::string QueryReportLine(const ReportWording& wording, const QueryFigures& figures) {
  std::string line = Printed([&](char* buffer, size_t size) {
    return std::snprintf(
        buffer, size, "%-5s %-22s %8.3f s, %s +%7.1f MiB (%.1f MiB), %zu %s logged; ",
        wording.toolkit, figures.name.c_str(), figures.queriedSeconds, wording.peakMemory,
        Mebibytes(figures.peakBytesAfter - figures.peakBytesBefore),
        Mebibytes(figures.peakBytesAfter), figures.logged, wording.loggedUnit);
  });
  // This part appears only in the figures of a watched window; otherwise it is left out of the
  // line.
  if (figures.longestUnansweredSeconds) {
    line += Printed([&](char* buffer, size_t size) {
      return std::snprintf(buffer, size, "longest unanswered %.2f s; ",
                           *figures.longestUnansweredSeconds);
    });
  }
  return line + Printed([&](char* buffer, size_t size) {
           return std::snprintf(buffer, size, "emptying %.3f s\n", figures.emptyingSeconds);
         });
}

void PrintQueryReport(const ReportWording& wording, const QueryFigures& figures) {
  std::fputs(QueryReportLine(wording, figures).c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace quorvane::bench
