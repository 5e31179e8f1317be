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

double Mebibytes(size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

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

void TimeQuery(MainWindow& window, const char* name, const char* av) {
  const HWND top = GetAncestor(window.Control(EditBox::编辑框1), GA_ROOT);
  SendMessageW(window.Control(EditBox::编辑框2), WM_SETTEXT, 0,
               reinterpret_cast<LPARAM>(WideFromUtf8(av).c_str()));
  const size_t peakBefore = bench::PeakMemoryBytes();
  const auto start = Clock::now();
  double longestUnanswered = 0;
  {
    const AnswerWatch watch(top);
    SendMessageW(window.Control(Button::按钮2), BM_CLICK, 0, 0);
    Settle(top);
    longestUnanswered = watch.Longest();
  }
  const double queried = SecondsSince(start);
  const size_t peakAfter = bench::PeakMemoryBytes();
  const int logged = GetWindowTextLengthW(window.Control(EditBox::编辑框1));
  const auto clearStart = Clock::now();
  SendMessageW(window.Control(Button::清空内容), BM_CLICK, 0, 0);
  Settle(top);
  const double cleared = SecondsSince(clearStart);
  std::printf(
      "win32 %-22s %8.3f s, peak working set +%7.1f MiB (%.1f MiB), %d characters "
      "logged; longest unanswered %.2f s; emptying %.3f s\n",
      name, queried, Mebibytes(peakAfter - peakBefore), Mebibytes(peakAfter), logged,
      longestUnanswered, cleared);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  bool smallest = false, segments = true, title = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    smallest = smallest || argument == "smallest";
    if (argument == "segments") title = false;
    if (argument == "title") segments = false;
  }
  bench::HeavyLogCounts counts = smallest ? bench::kSmallestCounts : bench::HeavyLogCounts{};
  // The answers are made before the window opens; one not asked for stays small.
  if (!segments) counts.segments = 1;
  if (!title) counts.titleCharacters = 1;
  testsite::StandInSite site;
  bench::ServeHeavyLogVideos(site, counts);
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
  if (segments) {
    TimeQuery(*window, (std::to_string(counts.segments) + " segments").c_str(),
              bench::kManySegmentsAv);
  }
  if (title) {
    TimeQuery(*window, ("title of " + std::to_string(counts.titleCharacters) + " chars").c_str(),
              bench::kLongTitleAv);
  }
  return 0;
}
