#include "qt/window_keeper.h"

#include <time.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputEvent>
#include <QPointer>
#include <QThread>
#include <optional>
#include <utility>

#include "controls/held_actions.h"

namespace quorvane {
namespace {

void RequestDrain();
std::optional<HeldActions::Stamp> InputClock();
void DeliverInputBefore(HeldActions::Stamp);

HeldActions& Held() {
  static HeldActions held(HeldActions::Hooks{RequestDrain, InputClock, DeliverInputBefore});
  return held;
}

// X servers and Wayland compositors stamp input with the monotonic clock in milliseconds. Other
// platforms (the virtual ones of tests) stamp it with a timer of Qt's own, which the program
// cannot compare with the moment an action was held.
std::optional<HeldActions::Stamp> InputClock() {
  const QString platform = QGuiApplication::platformName();
  if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland"))) {
    return std::nullopt;
  }
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return std::nullopt;
  return static_cast<HeldActions::Stamp>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                         static_cast<uint64_t>(now.tv_nsec) / 1000000u);
}

// Qt hands input over in order and cannot be asked for part of it: all of it goes, and the
// input filter below keeps each event's place among the waiting actions.
void DeliverInputBefore(HeldActions::Stamp) { ProcessAllWaitingEvents(); }

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      return true;
    default:
      return false;
  }
}

// Puts each of the window system's input events in its place among the actions that wait: those
// asked for before it run first, and the handler it starts runs before those asked for after it.
// Only while actions wait; otherwise the event goes its usual way.
class InputOrder : public QObject {
 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (event == passing_ || !event->spontaneous() || !IsUserInput(event->type())) return false;
    const auto stamp =
        static_cast<HeldActions::Stamp>(static_cast<QInputEvent*>(event)->timestamp());
    if (!Held().MustOrder(stamp)) return false;
    Held().DeliverInput(stamp, [this, receiver, event] {
      QEvent* const outer = passing_;
      passing_ = event;
      // The whole delivery again, this filter stepping aside for this event, so that the
      // handler it starts runs inside DeliverInput.
      QCoreApplication::instance()->notify(receiver, event);
      passing_ = outer;
    });
    return true;
  }

 private:
  QEvent* passing_ = nullptr;
};

void OrderInputOf(QCoreApplication* app) {
  static InputOrder order;
  static QPointer<QCoreApplication> installedOn;
  if (installedOn == app) return;
  installedOn = app;
  app->installEventFilter(&order);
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
  if (QCoreApplication* app = QCoreApplication::instance()) OrderInputOf(app);
  Held().RunWhenMayRun(std::move(action));
}

void ProcessAllWaitingEvents() {
  if (QCoreApplication::instance() == nullptr) return;
  // Input whose delivery started the running handler's turn came before anything that waits.
  Held().DeliverPendingInput();
  // The keeper leaves input in a list of the xcb platform's own, which the GLib dispatcher
  // looks at only once it has been woken since its last pass: new events from the X server
  // wake it, held ones do not.
  if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
    dispatcher->wakeUp();
  }
  QCoreApplication::processEvents();
}

}  // namespace quorvane
