// What happens to an event of the table, the same in every window: the handler runs under the
// busy cursor, never while a fetch holds handlers (it waits its turn then), never for a window
// already closed, and a close asked for while handlers run takes effect once the outermost one
// has ended. The window supplies the toolkit's side through WindowHooks.
#pragma once
#ifndef Q_MOC_RUN

#include <functional>
#include <memory>

#include "controls/controls.h"
#include "events/event_table.h"
#include "net/endpoints.h"

namespace quorvane {

struct QueryState;

// The services a window gives the table.
class WindowHooks {
 public:
  virtual ~WindowHooks() = default;

  // The system's busy cursor goes up, and back. Calls nest; each Begin is matched by one End.
  virtual void BeginBusy() = 0;
  virtual void EndBusy() = 0;
  // Whether a fetch keeps the window alive now: no handler may start and the window may not
  // close.
  virtual bool HandlersHeld() const = 0;
  // Runs `action` now, or, while handlers are held or earlier actions wait, once the running
  // handler has returned to a message loop (or to a call that dispatches messages), in order.
  virtual void RunWhenHandlersMayRun(std::function<void()> action) = 0;
  // Whether the window is still there for the user: shown and not closed.
  virtual bool Open() const = 0;
  // Asks the window to close again, by the toolkit's own path (a close that had to wait); does
  // nothing for a window that is gone.
  virtual void RequestClose() = 0;
  // Closes the window for good; a close asked for while a handler ran comes due.
  virtual void CloseNow() = 0;
};

// What a window does with a request to close.
enum class CloseStep {
  Close,                 // close it now
  HideUntilHandlersEnd,  // take it off the screen now; CloseNow follows when the handlers end
  Wait,                  // leave it: the request is made again once handlers may run
};

class WindowEvents {
 public:
  // The workflows run on `controls` with `endpoints` and the program-wide `state`; `controls`,
  // `state` and `hooks` must outlive this.
  WindowEvents(Controls& controls, Endpoints endpoints, QueryState& state, WindowHooks& hooks);
  WindowEvents(const WindowEvents&) = delete;
  WindowEvents& operator=(const WindowEvents&) = delete;
  ~WindowEvents();

  // An event of a control. Starts its handler if the table has one: now, or once handlers may
  // run. Whether the table handles the event.
  bool Raise(ControlId control, ControlEvent event);

  // The window was asked to close (close button, Escape, the window manager).
  CloseStep CloseRequested();

 private:
  void RunNow(Handler handler, bool openWhenAsked);
  void RunHandler(Handler handler);

  Controls& controls_;
  Endpoints endpoints_;
  QueryState& state_;
  WindowHooks& hooks_;

  // How many handlers run now (a login dispatches messages while it reads, so they can nest),
  // and whether the window goes once they have ended.
  int running_ = 0;
  bool closeWhenIdle_ = false;
  // Handlers that wait their turn hold a weak view of this, so that one coming due after the
  // window is gone does nothing.
  std::shared_ptr<WindowEvents*> self_;
};

}  // namespace quorvane

#endif  // Q_MOC_RUN
