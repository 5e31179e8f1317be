// Whether a handler of the event table was running when the window went, for the tests that
// close the window while a fetch waits.
#pragma once

#include <QEvent>
#include <QGuiApplication>
#include <QObject>

namespace quorvane::query_test {

// Whether a handler of the event table is running: each puts up the busy cursor for its length.
inline bool HandlerRunning() { return QGuiApplication::overrideCursor() != nullptr; }

// Installed as the window's event filter: notes whether a handler was still running when the
// window was first hidden (closed).
class CloseWatch : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && !closed) {
      closed = true;
      handlerRunningAtClose = HandlerRunning();
    }
    return false;
  }
  bool closed = false;
  bool handlerRunningAtClose = false;
};

}  // namespace quorvane::query_test
