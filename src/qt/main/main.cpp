// Quorvane: one window for looking up Bilibili videos and logging an account in and out.
#include <QApplication>

#include "net/endpoints.h"
#include "qt/main_window.h"
#include "qt/window_services.h"
#include "query/query_state.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  // Declared before the window, so that it is released only after the window is gone.
  quorvane::QueryState state;
  quorvane::InstallWindowServices();
  // Lives in this scope, not on the heap: a handler may still be running (a login reading its
  // answer) when the window is closed, and the window must outlast it.
  quorvane::MainWindow window(quorvane::Endpoints::Default(), state);
  window.show();
  return application.exec();
}
