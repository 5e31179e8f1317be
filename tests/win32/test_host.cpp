/*
 * Registers a window class once and opens a shown top-level window sized so its client area is
 * exactly the size asked for, plus two pumps for this thread's queue. PumpMessages dispatches only
 * what is already waiting and never blocks. PumpUntil checks its condition, then sleeps until
 * input arrives or at most 50 ms pass, and pumps again, so timers and posted messages run while a
 * test waits.
 */
#include "test_host.h"

namespace quorvane::win32::test {
namespace {

const wchar_t kClassName[] = L"QuorvaneTestHost";

void RegisterOnce() {
  // The static's initializer runs only once, so every later host reuses the class; a failed
  // registration is not tried again.
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    return RegisterClassW(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

TestHost::TestHost(int width, int height) {
  RegisterOnce();
  RECT outer{0, 0, width, height};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  // Turns the client size into the outer window size for this style with no menu, so a 100 × 100
  // host gets a 100 × 100 client area.
  AdjustWindowRect(&outer, style, FALSE);
  window_.Reset(CreateWindowExW(0, kClassName, L"test", style, 20, 20, outer.right - outer.left,
                                outer.bottom - outer.top, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr));
  ShowWindow(window_.get(), SW_SHOWNORMAL);
  UpdateWindow(window_.get());
  // The show and first paint are dispatched here, before any test adds its control.
  PumpMessages();
}

void PumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    const auto left = end - std::chrono::steady_clock::now();
    if (left <= std::chrono::milliseconds::zero()) return false;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
    // Waits for the shorter of the time left and 50 ms, e.g. 120 ms left waits 50, so conditions
    // that no message announces are still checked often.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(wait, 50)),
                              QS_ALLINPUT);
    PumpMessages();
  }
  return true;
}

}  // namespace quorvane::win32::test
