/*
 * Checks two pieces of the timing benchmark with table-driven parameterised tests. The first
 * compares the line QueryReportLine prints for a wording and a set of figures with an exact
 * expected string. The second feeds command-line words through QueryTimingRunFromArguments and
 * compares the resulting counts and queries. Each case carries a name that serves both as the
 * generated test name and, through PrintTo, as the text gtest prints for the case.
 */
#include "query_timing_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quorvane::bench {
namespace {

// The memory figures in the cases are byte counts, built from this unit.
constexpr size_t kMiB = 1024 * 1024;

struct ReportCase {
  const char* name;
  ReportWording wording;
  QueryFigures figures;
  const char* expected;
};
// Makes gtest print only the case's name instead of dumping its fields.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class QueryReportLineTest : public testing::TestWithParam<ReportCase> {};

TEST_P(QueryReportLineTest, PrintsTheFiguresAsTheTimingProgramsAlwaysHave) {
  EXPECT_EQ(QueryReportLine(GetParam().wording, GetParam().figures), GetParam().expected);
}

const ReportCase kReportCases[] = {
    {"qt",
     {"qt", "peak resident", "bytes"},
     {"200 segments", 1.23456, 10 * kMiB, 12 * kMiB + kMiB / 2 + 12345, 1234, std::nullopt, 0.0126},
     "qt    200 segments              1.235 s, peak resident +    2.5 MiB (12.5 MiB), 1234 bytes "
     "logged; emptying 0.013 s\n"},
    {"win32_with_the_longest_unanswered",
     {"win32", "peak working set", "characters"},
     {"title of 2000000 chars", 123.5, 10 * kMiB, 12 * kMiB + kMiB / 2 + 12345, 2000123, 0.456,
      1.5},
     "win32 title of 2000000 chars  123.500 s, peak working set +    2.5 MiB (12.5 MiB), 2000123 "
     "characters logged; longest unanswered 0.46 s; emptying 1.500 s\n"},
    // A name past its column widens the line rather than being cut.
    {"name_longer_than_its_column",
     {"qt", "peak resident", "bytes"},
     {"a name longer than the column", 0, 0, 0, 0, std::nullopt, 0},
     "qt    a name longer than the column    0.000 s, peak resident +    0.0 MiB (0.0 MiB), 0 "
     "bytes logged; emptying 0.000 s\n"},
};

// Names each instantiated test after its case.
INSTANTIATE_TEST_SUITE_P(Wordings, QueryReportLineTest, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& info) {
                           return std::string(info.param.name);
                         });

struct ArgumentsCase {
  const char* name;
  std::vector<std::string> arguments;
  HeavyLogCounts expectedCounts;
  std::vector<std::string> expectedQueries;
};
void PrintTo(const ArgumentsCase& c, std::ostream* out) { *out << c.name; }

class QueryTimingRunTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(QueryTimingRunTest, TakesTheQueriesAndCountsFromTheArguments) {
  // Copied so that data() yields the writable char* an argv needs; the pointers stay valid while
  // this vector lives.
  std::vector<std::string> arguments = GetParam().arguments;
  // argv[0] is the program name, which QueryTimingRunFromArguments is given like any main would
  // be.
  std::vector<char*> argv{const_cast<char*>("timing")};
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  const QueryTimingRun run =
      QueryTimingRunFromArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(run.counts.segments, GetParam().expectedCounts.segments);
  EXPECT_EQ(run.counts.titleCharacters, GetParam().expectedCounts.titleCharacters);
  std::vector<std::string> queries;
  // Flattens each query to its name and av number, so the whole list can be compared at once.
  for (const TimedQuery& query : run.queries)
    queries.push_back(query.name + " av" + query.av);
  EXPECT_EQ(queries, GetParam().expectedQueries);
}

// The query not asked for gets the smallest answer, since the site makes both before the window
// opens.
const ArgumentsCase kArgumentsCases[] = {
    {"none",
     {},
     {200000, 2000000},
     {"200000 segments av1219760", "title of 2000000 chars av4096001"}},
    {"smallest",
     {"smallest"},
     {200, 2000},
     {"200 segments av1219760", "title of 2000 chars av4096001"}},
    {"segments", {"segments"}, {200000, 1}, {"200000 segments av1219760"}},
    {"title_smallest", {"title", "smallest"}, {1, 2000}, {"title of 2000 chars av4096001"}},
    {"unknown_word",
     {"fast"},
     {200000, 2000000},
     {"200000 segments av1219760", "title of 2000000 chars av4096001"}},
};

// The cases show an unknown word being ignored, and a query that was not asked for dropping to a
// count of 1.
INSTANTIATE_TEST_SUITE_P(Arguments, QueryTimingRunTest, testing::ValuesIn(kArgumentsCases),
                         [](const testing::TestParamInfo<ArgumentsCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvane::bench
