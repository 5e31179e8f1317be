#include "qt/window_services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QThread>
#include <string_view>

#include "layout/window_layout.h"
#include "qt/qt_text.h"
#include "qt/window_keeper.h"
#include "text/services.h"

namespace quorvane {
namespace {

// A box can only be shown, and closed by somebody, on the GUI thread of a widget application
// whose platform has a screen a user looks at. The offscreen and minimal platforms of tests
// have nobody to close it, so there the fault goes to standard error.
bool CanShowErrorBox() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread()) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void ReportError(std::string_view description) {
  WriteStopLine(description);
  if (!CanShowErrorBox()) return;
  // The box's event loop delivers what waits for the window; none of it may run now.
  RefuseHandlersForGood();
  QMessageBox::critical(
      nullptr, Caption(kWindowTitle),
      QString::fromUtf8(description.data(), static_cast<qsizetype>(description.size())));
}

}  // namespace

void InstallWindowServices() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetPendingEventsDispatcher(ProcessAllWaitingEvents);
  SetWindowKeeper(KeepQtWindowAlive);
  SetErrorReporter(ReportError);
  InstallOutOfMemoryStop();
}

}  // namespace quorvane
