#include "win32/window_keeper.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "controls/held_actions.h"
#include "win32/handles.h"
#include "win32/window_services.h"

namespace quorvane::win32 {
namespace {

// A window whose painting never validates it would hand out WM_PAINT for ever; each call does a
// bounded amount of work and gives the transfer its turn again.
constexpr int kMostMessagesPerCall = 256;

constexpr UINT kDrainMessage = WM_APP + 1;

bool drainPosted = false;

void RequestDrain();

// Input messages carry GetTickCount's time of the moment they came.
std::optional<HeldActions::Stamp> InputClock() { return GetTickCount(); }

// Windows hands out posted messages, the drain's among them, before input: the input that came
// before the next action is taken here first, each with the characters its keys make.
void DeliverInputBefore(HeldActions::Stamp stamp) {
  MSG message;
  for (int taken = 0; taken < kMostMessagesPerCall &&
                      PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_INPUT) != FALSE &&
                      static_cast<int32_t>(message.time - stamp) < 0 &&
                      PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT) != FALSE;
       ++taken) {
    DispatchOne(message);
    for (const auto& [first, last] : {std::pair<UINT, UINT>{WM_CHAR, WM_DEADCHAR},
                                      std::pair<UINT, UINT>{WM_SYSCHAR, WM_SYSDEADCHAR}}) {
      while (PeekMessageW(&message, nullptr, first, last, PM_REMOVE) != FALSE)
        DispatchOne(message);
    }
  }
}

HeldActions& Held() {
  static HeldActions held(HeldActions::Hooks{RequestDrain, InputClock, DeliverInputBefore});
  return held;
}

LRESULT CALLBACK DrainProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kDrainMessage) {
    drainPosted = false;
    // Posted messages are not taken during a wait, but a nested message loop may take this
    // one; then the actions wait for the next chance.
    Held().Drain();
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

void RequestDrain() {
  if (drainPosted) return;
  drainPosted = PostMessageW(DrainWindow(), kDrainMessage, 0, 0) != FALSE;
}

}  // namespace

void KeepWin32WindowAlive() {
  static KeeperPace pace;
  if (!pace.Due()) return;
  {
    const HeldActions::Scope held(Held());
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
  pace.Done();
}

bool HandlersHeld() { return Held().Held(); }

void RefuseHandlersForGood() { Held().RefuseForGood(); }

void DeliverInput(DWORD time, const std::function<void()>& deliver) {
  Held().DeliverInput(time, deliver);
}

void RunWhenHandlersMayRun(std::function<void()> action) {
  Held().RunWhenMayRun(std::move(action));
}

void DeliverPendingInput() { Held().DeliverPendingInput(); }

}  // namespace quorvane::win32
