// When a test's user acts while a login reads an answer that comes in pieces: the window
// dispatches what waits as each piece comes, so the user acts well inside the pause before a
// piece, and what the user did is still waiting when the piece comes.
#pragma once

#include <chrono>
#include <thread>

namespace quorvane::query_test {

// The pause the stand-in site makes before each piece of such an answer.
inline constexpr std::chrono::milliseconds kAnswerPause{400};

// The user's clock, from the moment the login reached the site.
class AnswerTimeline {
 public:
  AnswerTimeline(std::chrono::steady_clock::time_point loginArrived,
                 std::chrono::milliseconds headersAfter)
      : loginArrived_(loginArrived), answerBegins_(loginArrived + headersAfter) {}

  // Waits until a while into the pause before the answer's piece `piece` (from 0).
  void InPause(int piece) const {
    std::this_thread::sleep_until(answerBegins_ + piece * kAnswerPause +
                                  std::chrono::milliseconds(150));
  }
  // Waits until a while after the login reached the site, before its answer begins.
  void BeforeTheAnswer() const {
    std::this_thread::sleep_until(loginArrived_ + std::chrono::milliseconds(300));
  }

 private:
  std::chrono::steady_clock::time_point loginArrived_;
  std::chrono::steady_clock::time_point answerBegins_;
};

}  // namespace quorvane::query_test
