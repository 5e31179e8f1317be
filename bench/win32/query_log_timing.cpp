// Times the two queries that fill the log box most through the real Win32 window and the real
// workflow, against the in-process stand-in site, and emptying the box after each: the
// Windows half of a comparison whose Qt half is bench/qt/query_log_timing.cpp. Run by hand:
//   xvfb-run -a cmake/wine-run build/windows/wine-prefix
//     build/windows/bench/win32/win32_query_log_timing.exe [smallest] [segments|title]
// "smallest" runs 200 segments and a title of 2,000 characters, only to show that the program
// still works; "segments" or "title" runs that query alone (the peak memory of a process only
// grows, so each query's own growth shows only in a process of its own). Prints, per query, the
// time from the click to the painted end of the query, the growth of the process's peak working set
// over the open window's, and the time 清空内容 takes.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "heavy_log_site.h"
#include "query/query_state.h"
#include "query_timing_report.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

using namespace quorvane;
using namespace quorvane::win32;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Every waiting message, then the paint the last one asked for.
void Settle(HWND window) {
  DispatchWaitingMessages();
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  DispatchWaitingMessages();
}

// Sends the window a message every 50 ms from a thread of its own while it lives, and keeps the
// longest the window took to answer.
class AnswerWatch {
 public:
  explicit AnswerWatch(HWND window)
      : thread_([this, window] {
          while (!stop_) {
            const auto sent = Clock::now();
            DWORD_PTR result = 0;
            SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result);
            const double took = SecondsSince(sent);
            if (took > longest_) longest_ = took;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
          }
        }) {}
  ~AnswerWatch() {
    stop_ = true;
    thread_.join();
  }
  AnswerWatch(const AnswerWatch&) = delete;
  AnswerWatch& operator=(const AnswerWatch&) = delete;

  double Longest() const { return longest_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<double> longest_{0};
  std::thread thread_;
};

void TimeQuery(MainWindow& window, const std::string& name, const char* av) {
  const HWND top = GetAncestor(window.Control(EditBox::编辑框1), GA_ROOT);
  SendMessageW(window.Control(EditBox::编辑框2), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(WideFromUtf8(av).c_str()));
  bench::QueryFigures figures;
  figures.name = name;
  figures.peakBytesBefore = bench::PeakMemoryBytes();
  const auto start = Clock::now();
  {
    const AnswerWatch watch(top);
    SendMessageW(window.Control(Button::按钮2), BM_CLICK, 0, 0);
    Settle(top);
    figures.longestUnansweredSeconds = watch.Longest();
  }
  figures.queriedSeconds = SecondsSince(start);
  figures.peakBytesAfter = bench::PeakMemoryBytes();
  // A length in UTF-16 units; never negative.
  figures.logged = static_cast<size_t>(GetWindowTextLengthW(window.Control(EditBox::编辑框1)));
  const auto clearStart = Clock::now();
  SendMessageW(window.Control(Button::清空内容), BM_CLICK, 0, 0);
  Settle(top);
  figures.emptyingSeconds = SecondsSince(clearStart);
  bench::PrintQueryReport({"win32", "peak working set", "characters"}, figures);
}

}  // namespace

int main(int argc, char** argv) {
  const bench::QueryTimingRun run = bench::QueryTimingRunFromArguments(argc, argv);
  testsite::StandInSite site;
  bench::ServeHeavyLogVideos(site, run.counts);
  QueryState state;
  const Endpoints endpoints{site.HttpHost(), site.HttpHost(), site.HttpsHost(), site.HttpsHost(),
                            "game.example.test"};
  std::unique_ptr<MainWindow> window = MainWindow::Create(endpoints, state);
  if (!window) {
    std::fprintf(stderr, "no window\n");
    return 1;
  }
  window->Show();
  DispatchWaitingMessages();
  for (const bench::TimedQuery& query : run.queries)
    TimeQuery(*window, query.name, query.av);
  return 0;
}
