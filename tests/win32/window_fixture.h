// The real Win32 MainWindow, shown on the test's display, pointed at an in-process stand-in
// site, and driven the way another program drives it: messages sent to the real controls
// (WM_SETTEXT, BM_CLICK), keys queued as input, the log read back whole.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layout/window_layout.h"
#include "net/endpoints.h"
#include "query/query_state.h"
#include "testsite/stand_in_site.h"
#include "win32/main_window.h"

namespace quorvane::win32::test {

// Dispatches the messages waiting for this thread, as the program's loop does.
void Pump();
// Dispatches messages until `done` holds or `limit` has passed; whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

// Presses and releases keys as the keyboard would: through the system's input queue, to the
// window that has the focus. `keys` are virtual-key codes pressed in order and released in
// reverse, e.g. {VK_CONTROL, 'A'}.
void PressKeys(std::initializer_list<WORD> keys);

// The window text of a control, as UTF-8.
std::string WindowTextUtf8(HWND window);

class WindowTest : public testing::Test {
 protected:
  WindowTest();
  ~WindowTest() override;

  // Makes a new window (the old one goes) with the current endpoints and shows it.
  void OpenWindow();

  HWND Control(ControlId id) const { return window_->Control(id); }
  // WM_SETTEXT, as another program writes into a box.
  void SetText(EditBox box, const std::string& utf8);
  // BM_CLICK: the button's handler runs to its end inside the call.
  void Click(Button button);

  // The whole content of 编辑框1, as UTF-8.
  std::string Log();
  void ExpectLog(const std::string& expectedUtf8);
  // The request targets the site received, oldest first.
  std::vector<std::string> Targets() const;

  testsite::StandInSite site_;
  Endpoints endpoints_;
  std::unique_ptr<QueryState> state_;
  std::unique_ptr<MainWindow> window_;

 private:
  bool comStarted_ = false;
};

}  // namespace quorvane::win32::test
