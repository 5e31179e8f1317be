// Start-up to a painted window: the time from the process's creation to the moment the main
// window and every control have painted for the first time. A plain program, run by hand under
// Wine with a display (see README); it prints one figure in milliseconds per run.
#include <windows.h>

#include <cstdio>

#include "net/endpoints.h"
#include "query/query_state.h"
#include "win32/main_window.h"
#include "win32/window_services.h"

namespace {

ULONGLONG Ticks(const FILETIME& time) {
  return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Whether any window of the thread still waits to be painted.
bool PaintWaits() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
}

}  // namespace

int main() {
  quorvane::QueryState state;
  const auto window = quorvane::win32::MainWindow::Create(quorvane::Endpoints::Default(), state);
  if (!window) return 1;
  window->Show();
  while (PaintWaits())
    quorvane::win32::DispatchWaitingMessages();
  GdiFlush();

  FILETIME now{};
  GetSystemTimePreciseAsFileTime(&now);
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  // FILETIME counts 100-nanosecond steps.
  std::printf("start-up to a painted window: %.1f ms\n",
              static_cast<double>(Ticks(now) - Ticks(created)) / 10000.0);
  return 0;
}
