// Quorvane for Windows: one window for looking up Bilibili videos and logging an account in
// and out.
#include <objbase.h>
#include <windows.h>

#include "net/endpoints.h"
#include "query/query_state.h"
#include "win32/main_window.h"
#include "win32/window_services.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show) {
  // COM for the screen reader's names of the controls without a label; the window works
  // without it.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // Declared before the window, so that it is released only after the window is gone.
  quorvane::QueryState state;
  quorvane::win32::InstallWindowServices();
  quorvane::win32::InstallErrorBox();
  // Lives in this scope: a handler may still be running (a login reading its answer) when the
  // window is closed, and the window object must outlast it.
  const auto window = quorvane::win32::MainWindow::Create(quorvane::Endpoints::Default(), state,
                                                          [] { PostQuitMessage(0); });
  if (!window) return 1;
  window->Show(show);
  const int code = quorvane::win32::RunMessageLoop();
  if (SUCCEEDED(com)) CoUninitialize();
  return code;
}
