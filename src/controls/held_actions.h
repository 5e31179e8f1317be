// What both windows share of holding the event table's handlers while a fetch waits: while the
// window keeper dispatches the window system's messages, no handler may start; what the window
// asks for meanwhile waits in a queue and runs, in order, once the running handler has returned
// to a message loop. The toolkit supplies only the way to get back to that loop later.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <utility>

namespace quorvane {

class HeldActions {
 public:
  // `requestDrain` asks the window's message loop to call Drain() soon; asking twice before it
  // does may call it once.
  explicit HeldActions(void (*requestDrain)()) : requestDrain_(requestDrain) {}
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
  // Drain, after the actions held before it.
  void RunWhenMayRun(std::function<void()> action) {
    if (refused_) return;
    if (!Held() && waiting_.empty()) {
      action();
      return;
    }
    waiting_.push_back(std::move(action));
    requestDrain_();
  }

  // Runs the waiting actions, unless handlers are held again (a nested message loop may call it
  // during a wait); then it asks for the next chance.
  void Drain() {
    if (refused_) return;
    if (Held()) {
      requestDrain_();
      return;
    }
    // One at a time: an action may wait on the network itself, and what is held meanwhile
    // queues behind the actions still waiting here.
    while (!waiting_.empty() && !Held()) {
      std::function<void()> action = std::move(waiting_.front());
      waiting_.pop_front();
      action();
    }
  }

 private:
  void (*requestDrain_)();
  int depth_ = 0;
  bool refused_ = false;
  std::deque<std::function<void()>> waiting_;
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
