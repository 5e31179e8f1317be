// Times the Win32 log box on each control it can sit on, under Wine, run by hand:
//   xvfb-run -a cmake/wine-run build/windows/wine-prefix
//     build/windows/bench/win32/win32_log_box_timing.exe [rich|plain|sci] [appends|line] [smallest]
// Prints, per control, the time for 2,000 and for 20,000 appended log lines (an append must
// cost the same however long the log is, so the ratio should stay near 10), appended as one
// handler does (back to back, then the window paints) and with a paint after every 100 lines
// (as many short handlers do), and then a key typed at the end of the full box; the time for
// one line of growing length up to 2 MiB shown in the box, split into the write and the
// painting, and a key typed after it; and the time to empty the box after each. A size that takes
// longer than half a minute ends that control's series. Wall time and this process's CPU time are
// both given: the machine's other load changes the first. "smallest" runs every step with the least
// work (20 against 200 appends, one line of 16 KiB), as the test suite does to see that the program
// still runs.
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "win32/log_box.h"

using namespace quorvane;
using namespace quorvane::win32;
using Clock = std::chrono::steady_clock;

namespace {

void Pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

UniqueWindow MakeHost() {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = L"QuorvaneTiming";
  RegisterClassW(&windowClass);
  UniqueWindow host(CreateWindowExW(0, L"QuorvaneTiming", L"timing",
                                    WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN, 0, 0, 780, 660,
                                    nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  ShowWindow(host.get(), SW_SHOWNORMAL);
  Pump();
  return host;
}

// The box as the window has it: 752 × 392, the system's font, shown and painted.
std::unique_ptr<LogBox> MakeBox(HWND host, LogControl control) {
  std::unique_ptr<LogBox> box = LogBox::Create(host, 1, RECT{0, 208, 752, 600}, control);
  if (box) box->SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  Pump();
  return box;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The CPU time of this process so far, which the machine's other load does not change.
double CpuSeconds() {
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto value = [](const FILETIME& t) {
    return (static_cast<uint64_t>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
  };
  return value(kernel) + value(user);
}

// This process's working set now, in KiB.
double WorkingSetKib() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
  return static_cast<double>(counters.WorkingSetSize) / 1024;
}

struct Timing {
  double wall = 0;
  double cpu = 0;
};

template <typename Work>
Timing Time(Work work) {
  const auto start = Clock::now();
  const double cpuStart = CpuSeconds();
  work();
  return {Seconds(Clock::now() - start), CpuSeconds() - cpuStart};
}

// The 清空内容 button empties the box with a write of nothing.
Timing TimeEmptying(LogBox& box) {
  return Time([&] {
    box.Write(Text());
    UpdateWindow(box.hwnd());
    Pump();
  });
}

// Wall time per key the user types at the end of the box, in view, and painted: each key looks
// at the characters around the caret, which must not cost a copy of the whole log, and Scintilla
// lays out the line the key changed again, up to what it shows, when it paints.
double MillisecondsPerKey(LogBox& box, int keys) {
  SendMessageW(box.hwnd(), EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  SendMessageW(box.hwnd(), EM_SCROLLCARET, 0, 0);
  UpdateWindow(box.hwnd());
  const Timing typed = Time([&] {
    for (int k = 0; k < keys; ++k) {
      SendMessageW(box.hwnd(), WM_CHAR, L'x', 1);
      UpdateWindow(box.hwnd());
    }
  });
  return typed.wall * 1000 / keys;
}

// How the window paints between the appended lines.
enum class Painting { AtTheEnd, Every100Lines };

Timing TimeAppends(HWND host, LogControl control, int lines, Painting painting) {
  std::unique_ptr<LogBox> box = MakeBox(host, control);
  const double memoryBefore = WorkingSetKib();
  const Timing appended = Time([&] {
    for (int i = 0; i < lines; ++i) {
      box->Append(Text("\xB5\xDA" + std::to_string(i) + " segment: http://example.com/v/" +
                       std::to_string(i * 7919) + ".flv\r\n"));
      if (painting == Painting::Every100Lines && i % 100 == 0) {
        UpdateWindow(box->hwnd());
        Pump();
      }
    }
    UpdateWindow(box->hwnd());
    Pump();
  });
  const double grown = WorkingSetKib() - memoryBefore;
  const double perKey = MillisecondsPerKey(*box, 100);
  std::printf(
      "      (working set +%.1f MiB, %.2f KiB a line; typing at the end %.3f ms a key; emptying "
      "the box after %d lines: %.3f s wall)\n",
      grown / 1024, grown / lines, perKey, lines, TimeEmptying(*box).wall);
  return appended;
}

Timing TimeOneLine(HWND host, LogControl control, size_t bytes) {
  std::unique_ptr<LogBox> box = MakeBox(host, control);
  std::string line = "\xCA\xD3\xC6\xB5:";
  while (line.size() < bytes)
    line += "cid=";
  const Text text(line + "\r\n");
  const Timing insert = Time([&] { box->Append(text); });
  const Timing paint = Time([&] {
    UpdateWindow(box->hwnd());
    Pump();
  });
  const double perKey = MillisecondsPerKey(*box, 20);
  const Timing clear = TimeEmptying(*box);
  std::printf(
      "      (insert %.3f s wall, paint %.3f s wall, typing at the end %.3f ms a key, emptying "
      "the box %.3f s wall)\n",
      insert.wall, paint.wall, perKey, clear.wall);
  return {insert.wall + paint.wall, insert.cpu + paint.cpu};
}

}  // namespace

// Arguments, in any order: "rich", "plain" or "sci" (default all three, Scintilla first),
// "appends" or "line" (default both), "smallest".
int main(int argc, char** argv) {
  std::string only;
  std::string what;
  bool smallest = false;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    if (argument == "rich" || argument == "plain" || argument == "sci") {
      only = argument;
    } else if (argument == "appends" || argument == "line") {
      what = argument;
    } else if (argument == "smallest") {
      smallest = true;
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argument.c_str());
      return 2;
    }
  }
  const int fewLines = smallest ? 20 : 2000;
  const int manyLines = fewLines * 10;
  const std::vector<size_t> lineSizes =
      smallest ? std::vector<size_t>{16u << 10}
               : std::vector<size_t>{16u << 10, 64u << 10, 256u << 10, 1u << 20, 2u << 20};
  UniqueWindow host = MakeHost();
  for (LogControl control : {LogControl::Scintilla, LogControl::PlainEdit, LogControl::RichEdit}) {
    const char* name = control == LogControl::RichEdit    ? "rich"
                       : control == LogControl::PlainEdit ? "plain"
                                                          : "sci";
    if (!only.empty() && only != name) continue;
    if (what.empty() || what == "appends") {
      for (Painting painting : {Painting::AtTheEnd, Painting::Every100Lines}) {
        const char* how = painting == Painting::AtTheEnd ? "in one handler" : "paint every 100";
        const Timing small = TimeAppends(host.get(), control, fewLines, painting);
        std::printf("%-5s %-15s %6d appends: %8.3f s wall, %8.3f s CPU (%.4f ms a line)\n", name,
                    how, fewLines, small.wall, small.cpu, small.wall * 1000 / fewLines);
        std::fflush(stdout);
        const Timing large = TimeAppends(host.get(), control, manyLines, painting);
        std::printf(
            "%-5s %-15s %6d appends: %8.3f s wall, %8.3f s CPU (%.4f ms a line); ratio %.2f "
            "wall, %.2f CPU\n",
            name, how, manyLines, large.wall, large.cpu, large.wall * 1000 / manyLines,
            large.wall / small.wall, large.cpu / small.cpu);
        std::fflush(stdout);
      }
    }
    if (what.empty() || what == "line") {
      for (size_t bytes : lineSizes) {
        const Timing one = TimeOneLine(host.get(), control, bytes);
        std::printf("%-5s one line of %4zu KiB: %8.3f s wall, %8.3f s CPU\n", name, bytes >> 10,
                    one.wall, one.cpu);
        std::fflush(stdout);
        if (one.wall > 30 || smallest) break;
      }
    }
  }
  return 0;
}
