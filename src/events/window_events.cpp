#include "events/window_events.h"

#include <utility>

#include "account/account.h"
#include "query/query_video.h"

namespace quorvane {
namespace {

class BusyCursor {
 public:
  explicit BusyCursor(WindowHooks& hooks) : hooks_(hooks) { hooks_.BeginBusy(); }
  ~BusyCursor() { hooks_.EndBusy(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  WindowHooks& hooks_;
};

}  // namespace

WindowEvents::WindowEvents(Controls& controls, Endpoints endpoints, QueryState& state,
                           WindowHooks& hooks)
    : controls_(controls),
      endpoints_(std::move(endpoints)),
      state_(state),
      hooks_(hooks),
      self_(std::make_shared<WindowEvents*>(this)) {}

WindowEvents::~WindowEvents() = default;

bool WindowEvents::Raise(ControlId control, ControlEvent event) {
  const std::optional<Handler> handler = HandlerFor(control, event);
  if (!handler) return false;
  // User input waits in the window system's queue during a fetch, but a handler can still be
  // asked for then: the window coming back to the front hands the focus to the captcha box,
  // another program or a screen reader presses a button. It runs once the running handler has
  // ended, unless the window has been closed by then: nothing starts for a window that is gone
  // from the screen. (A window never shown, as in tests, still runs what it is asked for.)
  hooks_.RunWhenHandlersMayRun(
      [self = std::weak_ptr<WindowEvents*>(self_), handler = *handler, open = hooks_.Open()] {
        if (const auto alive = self.lock()) (*alive)->RunNow(handler, open);
      });
  return true;
}

CloseStep WindowEvents::CloseRequested() {
  if (hooks_.HandlersHeld()) {
    // The window manager's request to close, or another program's, waits with the user's input
    // until the running handler has ended.
    hooks_.RunWhenHandlersMayRun([self = std::weak_ptr<WindowEvents*>(self_)] {
      if (const auto alive = self.lock()) (*alive)->hooks_.RequestClose();
    });
    return CloseStep::Wait;
  }
  if (running_ > 0) {
    // A login reading its answer dispatches messages, and so a close; the controls it still
    // writes to must stay until it ends. The user sees the window go at once.
    closeWhenIdle_ = true;
    return CloseStep::HideUntilHandlersEnd;
  }
  return CloseStep::Close;
}

void WindowEvents::RunNow(Handler handler, bool openWhenAsked) {
  if (openWhenAsked && !hooks_.Open()) return;
  ++running_;
  RunHandler(handler);
  --running_;
  if (running_ == 0 && closeWhenIdle_) {
    closeWhenIdle_ = false;
    hooks_.CloseNow();
  }
}

void WindowEvents::RunHandler(Handler handler) {
  switch (handler) {
    case Handler::QueryVideo: {
      BusyCursor busy(hooks_);
      QueryVideo(controls_, endpoints_, state_);
      return;
    }
    case Handler::SubmitLogin: {
      BusyCursor busy(hooks_);
      SubmitLogin(controls_, endpoints_);
      return;
    }
    case Handler::Logout: {
      BusyCursor busy(hooks_);
      Logout(controls_, endpoints_);
      return;
    }
    case Handler::FetchCaptchaOnFocus: {
      BusyCursor busy(hooks_);
      FetchCaptcha(controls_, endpoints_, CaptchaTrigger::CaptchaBoxFocused);
      return;
    }
    case Handler::FetchCaptchaOnPress: {
      BusyCursor busy(hooks_);
      FetchCaptcha(controls_, endpoints_, CaptchaTrigger::CaptchaPictureClicked);
      return;
    }
    case Handler::ClearLog:
      controls_.WriteContent(EditBox::编辑框1, Text());
      return;
  }
}

}  // namespace quorvane
