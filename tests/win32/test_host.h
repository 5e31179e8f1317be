// A plain top-level window for the tests of the Win32 controls to put their control into, and
// a message pump that waits for a condition without fixed sleeps.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

#include "win32/handles.h"

namespace quorvane::win32::test {

class TestHost {
 public:
  // A shown window whose client area is `width` × `height` pixels.
  TestHost(int width, int height);
  HWND hwnd() const { return window_.get(); }

 private:
  UniqueWindow window_;
};

// Dispatches the messages waiting for this thread.
void PumpMessages();

// Dispatches messages until `done` holds or `limit` has passed; whether it held.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(10));

}  // namespace quorvane::win32::test
