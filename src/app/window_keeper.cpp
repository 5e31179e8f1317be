#include "app/window_keeper.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <chrono>
#include <deque>
#include <utility>

namespace quorvane {
namespace {

using Clock = std::chrono::steady_clock;

// A wait calls the keeper between every step of a transfer, which may be thousands of times a
// second while bytes flow; the window needs far fewer.
constexpr Clock::duration kLeastInterval = std::chrono::milliseconds(10);

int heldDepth = 0;
// The application a drain is posted to and not yet run; a test may make a new application.
QPointer<QCoreApplication> drainPostedTo;

std::deque<std::function<void()>>& Waiting() {
  static std::deque<std::function<void()>> waiting;
  return waiting;
}

void PostDrain();

void Drain() {
  drainPostedTo = nullptr;
  // Posted events are delivered during a wait too; then the actions wait for the next chance.
  if (HandlersHeld()) {
    PostDrain();
    return;
  }
  // One at a time: an action may wait on the network itself, and what is held meanwhile queues
  // behind the actions still waiting here.
  while (!Waiting().empty() && !HandlersHeld()) {
    std::function<void()> action = std::move(Waiting().front());
    Waiting().pop_front();
    action();
  }
}

void PostDrain() {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || drainPostedTo == app) return;
  drainPostedTo = app;
  QMetaObject::invokeMethod(app, &Drain, Qt::QueuedConnection);
}

class HeldScope {
 public:
  HeldScope() { ++heldDepth; }
  ~HeldScope() { --heldDepth; }
  HeldScope(const HeldScope&) = delete;
  HeldScope& operator=(const HeldScope&) = delete;
};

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
  static Clock::time_point last;
  const Clock::time_point now = Clock::now();
  if (now - last < kLeastInterval) return;
  {
    HeldScope held;
    DropRefusal refusal;
    app->installEventFilter(&refusal);
    // Only what is waiting already: the caller must get on with its transfer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    app->removeEventFilter(&refusal);
  }
  last = Clock::now();
}

bool HandlersHeld() { return heldDepth > 0; }

void RunWhenHandlersMayRun(std::function<void()> action) {
  if (!HandlersHeld() && Waiting().empty()) {
    action();
    return;
  }
  Waiting().push_back(std::move(action));
  PostDrain();
}

}  // namespace quorvane
