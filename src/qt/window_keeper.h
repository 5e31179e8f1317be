// The Qt side of keeping the window alive while a handler waits on the network: the window
// system's own events are handled, user input and the event table's handlers wait.
#pragma once

#include <functional>

namespace quorvane {

// What KeepWindowAlive (text/services.h) does in the Qt program: processes the waiting events
// that are not user input. Qt leaves the window system's input (keys, clicks, pointer moves, the
// window manager's request to close) queued in order. Calls on another thread than the
// application's, before the application exists, or sooner than a few milliseconds after the
// last one do nothing.
void KeepQtWindowAlive();

// Whether the events being processed now are those of such a wait: no handler of the event table
// may start, and the window may not close.
bool HandlersHeld();

// From now on no handler starts and the window does not close: the error stop calls it before
// its message box, whose own event loop would otherwise run a handler that waits its turn
// while the program is stopping on an error. Actions asked for afterwards are dropped.
void RefuseHandlersForGood();

// Runs `action` now, or, while handlers are held or earlier actions still wait, once the running
// handler has returned to the message loop (or to a call that dispatches messages), after the
// actions held before it.
void RunWhenHandlersMayRun(std::function<void()> action);

// Processes every event that waits, the input the keeper left waiting included, and returns:
// what the read loop of a request dispatches between its reads.
void ProcessAllWaitingEvents();

}  // namespace quorvane
