// The Win32 side of keeping the window alive while a handler waits on the network: the window
// system's own messages are handled, user input and the event table's handlers wait.
#pragma once

#include <windows.h>

#include <functional>

namespace quorvane::win32 {

// What KeepWindowAlive (text/services.h) does in the Windows program: delivers the messages
// other threads and processes send (the desktop's check that the window still answers, a screen
// reader's questions), paints what is uncovered and runs the timers of what is shown (an
// animation). The input queue and posted messages (keys, clicks, a close asked for by the
// window manager) stay queued, in order. Calls sooner than a few milliseconds after the last
// one do nothing.
void KeepWin32WindowAlive();

// Whether the messages being handled now are those of such a wait: no handler of the event
// table may start, and the window may not close.
bool HandlersHeld();

// From now on no handler starts and the window does not close: the error stop calls it before
// its message box, whose own message loop would otherwise start a handler that waits, or one
// asked for meanwhile, while the program is stopping on an error. Actions asked for afterwards
// are dropped.
void RefuseHandlersForGood();

// Runs `action` now, or, while handlers are held or earlier actions still wait, once the running
// handler has returned to a message loop (or to a call that dispatches messages), after the
// actions held before it.
void RunWhenHandlersMayRun(std::function<void()> action);

// Delivers an input message that came at `time` (its MSG::time) through `deliver`: the actions
// asked for before it run first, and a handler it starts runs before those asked for after it.
void DeliverInput(DWORD time, const std::function<void()>& deliver);

// Delivers the input message whose turn has come while an action that came before it runs: that
// action dispatches messages itself (a login reading its answer), and the message is the first
// it takes.
void DeliverPendingInput();

}  // namespace quorvane::win32
