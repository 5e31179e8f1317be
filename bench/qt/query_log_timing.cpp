// Times the two queries that fill the log box most through the real Qt window and the real
// workflow, against the in-process stand-in site, and emptying the box after each: the Linux
// half of a comparison whose Win32 half is bench/win32/query_log_timing.cpp. Run by hand, on
// the offscreen platform or a display:
//   QT_QPA_PLATFORM=offscreen build/release/bench/qt/qt_query_log_timing [smallest]
//   [segments|title]
// "smallest" runs 200 segments and a title of 2,000 characters, only to show that the program
// still works; "segments" or "title" runs that query alone (the peak memory of a process only
// grows, so each query's own growth shows only in a process of its own). Prints, per query, the
// time from the click to the painted end of the query, the growth of the process's peak resident
// memory over the open window's, and the time 清空内容 takes.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <string>

#include "heavy_log_site.h"
#include "qt/main_window.h"
#include "query/query_state.h"
#include "query_timing_report.h"

using namespace quorvane;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

template <typename Widget>
Widget* Child(QWidget& window, const char* utf8Name) {
  return window.findChild<Widget*>(QString::fromUtf8(utf8Name));
}

// Every waiting event, then the paint the last one asked for.
void Settle(QWidget& window) {
  QApplication::processEvents();
  window.repaint();
  QApplication::processEvents();
}

void TimeQuery(MainWindow& window, const std::string& name, const char* av) {
  Child<QLineEdit>(window, "编辑框2")->setText(QString::fromUtf8(av));
  bench::QueryFigures figures;
  figures.name = name;
  figures.peakBytesBefore = bench::PeakMemoryBytes();
  const auto start = Clock::now();
  Child<QPushButton>(window, "按钮2")->click();
  Settle(window);
  figures.queriedSeconds = SecondsSince(start);
  figures.peakBytesAfter = bench::PeakMemoryBytes();
  figures.logged = window.controls().ReadContent(EditBox::编辑框1).view().size();
  const auto clearStart = Clock::now();
  Child<QPushButton>(window, "清空内容")->click();
  Settle(window);
  figures.emptyingSeconds = SecondsSince(clearStart);
  bench::PrintQueryReport({"qt", "peak resident", "bytes"}, figures);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::QueryTimingRun run = bench::QueryTimingRunFromArguments(argc, argv);
  QApplication app(argc, argv);
  testsite::StandInSite site;
  bench::ServeHeavyLogVideos(site, run.counts);
  QueryState state;
  Endpoints endpoints = Endpoints::Default();
  endpoints.videoHost = site.HttpHost();
  endpoints.playUrlHost = site.HttpHost();
  MainWindow window(endpoints, state);
  window.show();
  Settle(window);
  for (const bench::TimedQuery& query : run.queries)
    TimeQuery(window, query.name, query.av);
  return 0;
}
