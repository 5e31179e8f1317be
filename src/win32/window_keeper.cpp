#include "win32/window_keeper.h"

#include <windows.h>

#include <chrono>
#include <deque>
#include <utility>

#include "win32/handles.h"

namespace quorvane::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// A wait calls the keeper between every step of a transfer, which may be thousands of times a
// second while bytes flow; the window needs far fewer.
constexpr Clock::duration kLeastInterval = std::chrono::milliseconds(10);

// A window whose painting never validates it would hand out WM_PAINT for ever; each call does a
// bounded amount of work and gives the transfer its turn again.
constexpr int kMostMessagesPerCall = 256;

constexpr UINT kDrainMessage = WM_APP + 1;

int heldDepth = 0;
bool drainPosted = false;
bool refused = false;

std::deque<std::function<void()>>& Waiting() {
  static std::deque<std::function<void()>> waiting;
  return waiting;
}

void Drain();

LRESULT CALLBACK DrainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDrainMessage) {
    Drain();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of the GUI thread: a message posted to a window, unlike one posted to
// the thread, is delivered by every message loop, a message box's and a menu's included.
HWND DrainWindow() {
  static UniqueWindow window = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = DrainProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvaneHeldActions";
    RegisterClassExW(&windowClass);
    return UniqueWindow(CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0,
                                        HWND_MESSAGE, nullptr, windowClass.hInstance, nullptr));
  }();
  return window.get();
}

void PostDrain() {
  if (drainPosted) return;
  drainPosted = PostMessageW(DrainWindow(), kDrainMessage, 0, 0) != FALSE;
}

void Drain() {
  drainPosted = false;
  if (refused) return;
  // Posted messages are not taken during a wait, but a nested message loop may take this one;
  // then the actions wait for the next chance.
  if (HandlersHeld()) {
    PostDrain();
    return;
  }
  // One at a time: an action may wait on the network itself, and what is held meanwhile queues
  // behind the actions still waiting here.
  while (!Waiting().empty() && !HandlersHeld()) {
    std::function<void()> action = std::move(Waiting().front());
    Waiting().pop_front();
    action();
  }
}

class HeldScope {
 public:
  HeldScope() { ++heldDepth; }
  ~HeldScope() { --heldDepth; }
  HeldScope(const HeldScope&) = delete;
  HeldScope& operator=(const HeldScope&) = delete;
};

}  // namespace

void KeepWin32WindowAlive() {
  static Clock::time_point last;
  if (Clock::now() - last < kLeastInterval) return;
  {
    HeldScope held;
    MSG message;
    // Sent messages are delivered inside PeekMessage itself, whatever else it is asked for. Of
    // the queued messages only paint is taken; WM_PAINT is made on demand, so it never passes
    // a key or a click that came before it.
    for (int taken = 0; taken < kMostMessagesPerCall &&
                        PeekMessageW(&message, nullptr, 0, 0,
                                     PM_REMOVE | PM_QS_PAINT | PM_QS_SENDMESSAGE) != FALSE;
         ++taken) {
      DispatchMessageW(&message);
    }
    // Timers, such as an animation's. Filtering by the message alone leaves every other posted
    // message and all input in the queue.
    for (int taken = 0; taken < kMostMessagesPerCall &&
                        PeekMessageW(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE;
         ++taken) {
      DispatchMessageW(&message);
    }
  }
  last = Clock::now();
}

bool HandlersHeld() { return heldDepth > 0 || refused; }

void RefuseHandlersForGood() {
  refused = true;
  Waiting().clear();
}

void RunWhenHandlersMayRun(std::function<void()> action) {
  if (refused) return;
  if (!HandlersHeld() && Waiting().empty()) {
    action();
    return;
  }
  Waiting().push_back(std::move(action));
  PostDrain();
}

}  // namespace quorvane::win32
