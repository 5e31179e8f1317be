#include "app/window_keeper.h"

#include <QCoreApplication>
#include <QEventLoop>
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
bool drainPosted = false;

std::deque<std::function<void()>>& Waiting() {
  static std::deque<std::function<void()>> waiting;
  return waiting;
}

void PostDrain();

void Drain() {
  drainPosted = false;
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
  if (drainPosted) return;
  drainPosted = true;
  QMetaObject::invokeMethod(QCoreApplication::instance(), &Drain, Qt::QueuedConnection);
}

class HeldScope {
 public:
  HeldScope() { ++heldDepth; }
  ~HeldScope() { --heldDepth; }
  HeldScope(const HeldScope&) = delete;
  HeldScope& operator=(const HeldScope&) = delete;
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
    // Only what is waiting already: the caller must get on with its transfer.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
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
