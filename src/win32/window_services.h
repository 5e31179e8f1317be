// Hooks the Win32 window into the process services of the text library, and the message loop
// that both the program and the dispatch of waiting messages run through.
#pragma once

#include <windows.h>

namespace quorvane::win32 {

// Installs the pending-events dispatcher (DispatchWaitingMessages), the window keeper
// (KeepWin32WindowAlive) and the out-of-memory stop. Only the first call installs; later calls
// do nothing, so a test that put its own hooks in place after it keeps them.
void InstallWindowServices();

// Makes the error stop show its description in a modal error box titled like the window, as
// well as on standard error. The program installs it; test programs, which have nobody to close
// a box, leave it out.
void InstallErrorBox();

// Gives the window's keyboard rules their turn, then translates and dispatches the message.
void DispatchOne(MSG& message);

// Dispatches every message already waiting, input included, and returns when the queue is
// empty. A quit message found on the way is put back for the message loop and ends the call.
void DispatchWaitingMessages();

// Runs until the quit message; returns its exit code.
int RunMessageLoop();

}  // namespace quorvane::win32
