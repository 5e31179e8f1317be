// Times the Win32 log box on both controls it can sit on, under Wine, by hand:
//   xvfb-run -a cmake/wine-run build/windows/wine-prefix
//   build/windows/bench/win32/win32_log_box_timing.exe
// Prints, per control, the time for 2,000 and for 20,000 appended log lines (an append must
// cost the same however long the log is, so the ratio should stay near 10), and the time for
// one line of growing length up to 2 MiB shown in the box. A size that takes longer than a
// minute ends that control's series.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>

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

double TimeAppends(HWND host, LogControl control, int lines) {
  std::unique_ptr<LogBox> box = MakeBox(host, control);
  const auto start = Clock::now();
  for (int i = 0; i < lines; ++i) {
    box->Append(Text("\xB5\xDA" + std::to_string(i) + " segment: http://example.com/v/" +
                     std::to_string(i * 7919) + ".flv\r\n"));
    // The window paints between the lines of a query, as it would in use.
    if (i % 100 == 0) {
      UpdateWindow(box->hwnd());
      Pump();
    }
  }
  UpdateWindow(box->hwnd());
  Pump();
  return Seconds(Clock::now() - start);
}

double TimeOneLine(HWND host, LogControl control, size_t bytes) {
  std::unique_ptr<LogBox> box = MakeBox(host, control);
  std::string line = "\xCA\xD3\xC6\xB5:";
  while (line.size() < bytes)
    line += "cid=";
  const auto start = Clock::now();
  box->Append(Text(line + "\r\n"));
  UpdateWindow(box->hwnd());
  Pump();
  return Seconds(Clock::now() - start);
}

}  // namespace

int main() {
  UniqueWindow host = MakeHost();
  for (LogControl control : {LogControl::RichEdit, LogControl::PlainEdit}) {
    const char* name = control == LogControl::RichEdit ? "rich edit" : "plain edit";
    const double small = TimeAppends(host.get(), control, 2000);
    const double large = TimeAppends(host.get(), control, 20000);
    std::printf("%-10s  2,000 appends %8.3f s   20,000 appends %8.3f s   ratio %5.2f\n", name,
                small, large, large / small);
    std::fflush(stdout);
    for (size_t bytes : {64u << 10, 256u << 10, 1u << 20, 2u << 20}) {
      const double seconds = TimeOneLine(host.get(), control, bytes);
      std::printf("%-10s  one line of %5zu KiB %8.3f s\n", name, bytes >> 10, seconds);
      std::fflush(stdout);
      if (seconds > 60) break;
    }
  }
  return 0;
}
