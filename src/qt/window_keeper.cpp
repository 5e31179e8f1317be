#include "qt/window_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <utility>

#include "controls/held_actions.h"

namespace quorvane {
namespace {

void RequestDrain();

HeldActions& Held() {
  static HeldActions held(RequestDrain);
  return held;
}

// The application a drain is posted to and not yet run; a test may make a new application.
QPointer<QCoreApplication> drainPostedTo;

void Drain() {
  drainPostedTo = nullptr;
  Held().Drain();
}

void RequestDrain() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || drainPostedTo == app) return;
  drainPostedTo = app;
  QMetaObject::invokeMethod(app, &Drain, Qt::QueuedConnection);
}

// A drag from another program is the user's input too, but it cannot wait in the queue: the
// program that drags wants an answer at once, and the text would land in a box under the running
// handler. Refused, as a window that does not respond refuses it; the drag goes elsewhere.
class DropRefusal : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        event->ignore();
        return true;
      default:
        return false;
    }
  }
};

}  // namespace

void KeepQtWindowAlive() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) return;
  static KeeperPace pace;
  if (!pace.Due()) return;
  {
    const HeldActions::Scope held(Held());
    DropRefusal refusal;
    app->installEventFilter(&refusal);
    // Only what is waiting already: the caller must get on with its transfer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    app->removeEventFilter(&refusal);
  }
  pace.Done();
}

bool HandlersHeld() { return Held().Held(); }

void RefuseHandlersForGood() { Held().RefuseForGood(); }

void RunWhenHandlersMayRun(std::function<void()> action) {
  Held().RunWhenMayRun(std::move(action));
}

}  // namespace quorvane
