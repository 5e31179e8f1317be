// What both windows share of holding the event table's handlers while a fetch waits: while the
// window keeper dispatches the window system's messages, no handler may start; what the window
// asks for meanwhile waits in a queue and runs, in order, once the running handler has returned
// to a message loop. The toolkit supplies the way to get back to that loop later and, where its
// input carries time stamps, the clock of those stamps, so that held input and held actions run
// in the one order in which they came.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace quorvane {

class HeldActions {
 public:
  // Milliseconds of the clock the window system stamps input with; it wraps after 49 days.
  using Stamp = uint32_t;

  struct Hooks {
    // Asks the window's message loop to call Drain() soon; asking twice before it does may call
    // it once.
    std::function<void()> requestDrain;
    // The input clock now; empty where the window system's input carries no stamps of a clock
    // the program can read (then held actions run before held input, as they are drained).
    std::function<std::optional<Stamp>()> inputClock;
    // Hands the input that waits in the window system's queues, and came before the stamp, to
    // the window, each event through DeliverInput. Called by Drain before each action.
    std::function<void(Stamp)> deliverInputBefore;
  };

  explicit HeldActions(Hooks hooks) : hooks_(std::move(hooks)) {}
  explicit HeldActions(void (*requestDrain)()) { hooks_.requestDrain = requestDrain; }
  HeldActions(const HeldActions&) = delete;
  HeldActions& operator=(const HeldActions&) = delete;

  // Holds the handlers for as long as it lives; scopes nest.
  class Scope {
   public:
    explicit Scope(HeldActions& actions) : actions_(actions) { ++actions_.depth_; }
    ~Scope() { --actions_.depth_; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    HeldActions& actions_;
  };

  bool Held() const { return depth_ > 0 || refused_; }

  // From now on nothing runs and the window counts as held for good: the error stop calls it
  // before its message box, whose own message loop would otherwise start a handler that waits,
  // or one asked for meanwhile, while the program is stopping. Waiting actions are dropped, and
  // so are those asked for afterwards.
  void RefuseForGood() {
    refused_ = true;
    waiting_.clear();
  }

  // Runs `action` now, or, while handlers are held or earlier actions still wait, at a later
  // Drain, after the actions held before it. Input delivered through DeliverInput runs its
  // handler now even when later actions wait: it came before them.
  void RunWhenMayRun(std::function<void()> action) {
    if (refused_) return;
    if (!Held() && (waiting_.empty() || inputBeforeWaiting_)) {
      RunNow(action);
      return;
    }
    waiting_.push_back(Waiting{std::move(action), Now()});
    if (hooks_.requestDrain) hooks_.requestDrain();
  }

  // Whether input stamped `stamp` needs DeliverInput to keep its place among waiting actions, or
  // behind input whose turn has come but which is not delivered yet.
  bool MustOrder(Stamp stamp) const {
    return !Held() && ((!waiting_.empty() && Plausible(stamp)) || InputPending());
  }

  // Delivers one input event the window system stamped `stamp` through `deliver`: the waiting
  // actions asked for before it run first, and a handler it starts runs at once, before the
  // actions asked for after it. A stamp that cannot be of the input clock (the clock of a
  // platform that stamps input otherwise) changes nothing: the input goes as it comes.
  void DeliverInput(Stamp stamp, const std::function<void()>& deliver) {
    DeliverPendingInput();
    if (!MustOrder(stamp)) {
      deliver();
      return;
    }
    PendingInput input{stamp, &deliver};
    PendingInput* const outer = pending_;
    pending_ = &input;
    DeliverInOrder(input);
    pending_ = outer;
  }

  // Delivers the input whose turn has come while an action that came before it runs. That action
  // may dispatch messages itself (a login reading its answer): the input is the next message
  // there and runs nested, before whatever came after it. The window's own dispatch calls this
  // before it takes anything else.
  void DeliverPendingInput() {
    if (InputPending()) DeliverInOrder(*pending_);
  }

  // Runs the waiting actions, unless handlers are held again (a nested message loop may call it
  // during a wait); then it asks for the next chance. Input that came before an action is
  // delivered first.
  void Drain() {
    if (refused_) return;
    if (Held()) {
      if (hooks_.requestDrain) hooks_.requestDrain();
      return;
    }
    DeliverPendingInput();
    // One at a time: an action may wait on the network itself, and what is held meanwhile
    // queues behind the actions still waiting here.
    while (!waiting_.empty() && !Held()) {
      if (hooks_.deliverInputBefore && ClockReadable()) {
        hooks_.deliverInputBefore(waiting_.front().stamp);
        if (waiting_.empty() || Held()) break;
      }
      RunFront();
    }
  }

 private:
  struct Waiting {
    std::function<void()> action;
    Stamp stamp = 0;
  };

  // Input on its way, waiting for the actions that came before it.
  struct PendingInput {
    Stamp stamp = 0;
    const std::function<void()>* deliver = nullptr;
    bool delivered = false;
  };

  bool InputPending() const { return pending_ != nullptr && !pending_->delivered && !Held(); }

  void DeliverInOrder(PendingInput& input) {
    while (!input.delivered && !waiting_.empty() && !Held() &&
           Before(waiting_.front().stamp, input.stamp)) {
      RunFront();
    }
    if (input.delivered) return;
    input.delivered = true;
    if (Held()) {
      (*input.deliver)();
      return;
    }
    const bool outer = inputBeforeWaiting_;
    inputBeforeWaiting_ = true;
    (*input.deliver)();
    inputBeforeWaiting_ = outer;
  }

  // How far from now an input stamp may be and still be of the input clock: input waits for a
  // fetch at most a few minutes, and a platform's own stamps count from the program's start.
  static constexpr Stamp kLongestWait = 5 * 60 * 1000;
  static constexpr Stamp kClockSlack = 1000;

  // Whether stamp `a` came before `b`, across the clock's wrap.
  static bool Before(Stamp a, Stamp b) { return static_cast<int32_t>(a - b) < 0; }

  bool ClockReadable() const { return hooks_.inputClock && hooks_.inputClock().has_value(); }

  Stamp Now() const {
    if (!hooks_.inputClock) return 0;
    return hooks_.inputClock().value_or(0);
  }

  bool Plausible(Stamp stamp) const {
    // 0 is no time at all (X's CurrentTime): what another program sends itself may carry it,
    // and on a machine up for less than the longest wait it would pass for an early stamp.
    if (stamp == 0 || !hooks_.inputClock) return false;
    const std::optional<Stamp> now = hooks_.inputClock();
    if (!now) return false;
    const Stamp age = *now - stamp;
    const Stamp ahead = stamp - *now;
    return age <= kLongestWait || ahead <= kClockSlack;
  }

  void RunFront() {
    std::function<void()> action = std::move(waiting_.front().action);
    waiting_.pop_front();
    RunNow(action);
  }

  // A handler's own requests wait behind the actions that wait already, whatever input it was
  // started by.
  void RunNow(const std::function<void()>& action) {
    const bool outer = inputBeforeWaiting_;
    inputBeforeWaiting_ = false;
    action();
    inputBeforeWaiting_ = outer;
  }

  Hooks hooks_;
  int depth_ = 0;
  bool refused_ = false;
  bool inputBeforeWaiting_ = false;
  std::deque<Waiting> waiting_;
  // The innermost input DeliverInput is delivering.
  PendingInput* pending_ = nullptr;
};

// A wait calls the keeper between every step of a transfer, which may be thousands of times a
// second while bytes flow; the window needs far fewer. Due() says whether enough time has passed
// since the last keeping ended (Done()).
class KeeperPace {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr Clock::duration kLeastInterval = std::chrono::milliseconds(10);

  bool Due() const { return Clock::now() - last_ >= kLeastInterval; }
  void Done() { last_ = Clock::now(); }

 private:
  Clock::time_point last_;
};

}  // namespace quorvane
