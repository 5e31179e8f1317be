#include "win32/window_services.h"

#include <string_view>

#include "layout/window_layout.h"
#include "text/services.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_keeper.h"

namespace quorvane::win32 {
namespace {

void ShowErrorBox(std::string_view description) {
  WriteStopLine(description);
  // The box's message loop delivers what is posted to the window, a click or a handler that
  // waits its turn; none may run while the program stops.
  RefuseHandlersForGood();
  // Owned by no window: the main window may be the one in trouble, and a task-modal box still
  // keeps the user from the program's windows until it is closed.
  MessageBoxW(nullptr, WideFromUtf8(description).c_str(), WideFromUtf8(kWindowTitle).c_str(),
              MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace

void InstallWindowServices() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetPendingEventsDispatcher(DispatchWaitingMessages);
  SetWindowKeeper(KeepWin32WindowAlive);
  InstallOutOfMemoryStop();
}

void InstallErrorBox() { SetErrorReporter(ShowErrorBox); }

void DispatchOne(MSG& message) {
  const auto dispatch = [&message] {
    if (MainWindow::TranslateKeys(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  };
  const bool input = (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
                     (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
  // Input keeps its place among the actions the window asked for while it waited.
  if (input) {
    DeliverInput(message.time, dispatch);
  } else {
    dispatch();
  }
}

void DispatchWaitingMessages() {
  // Input whose delivery started the running handler's turn came before anything that waits.
  DeliverPendingInput();
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchOne(message);
  }
}

int RunMessageLoop() {
  MSG message;
  while (true) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    // -1 only for an invalid window handle, which this loop never passes.
    if (got == -1) return 1;
    DispatchOne(message);
  }
}

}  // namespace quorvane::win32
