// A proxy lookup that may block for as long as the system likes (a configuration script's
// server that never answers, a script that never ends), run on a thread of its own so that the
// fetch's own time limits cover it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "text/services.h"

namespace quorvane::net {

// Lookups given up on and still going, of one kind. A lookup that never ends keeps its thread;
// while one does, later lookups of that kind fail at once instead of piling up threads behind
// it. Lookups merely in progress do not hold each other up.
class AbandonedLookups {
 public:
  bool Any() const { return count_ > 0; }
  void Add() { ++count_; }
  void Remove() { --count_; }

 private:
  std::atomic<int> count_{0};
};

// Runs `lookup` (which returns a Result) on a thread of its own and waits for it at most
// `limit`, keeping the window alive meanwhile. Nothing when it is not had in time, when a
// lookup of the kind given up on earlier is still going, or when no thread can be started.
// `lookup` must own everything it uses: it may outlive the call.
template <typename Result, typename Lookup>
std::optional<Result> LookUpWithin(Lookup lookup, std::chrono::milliseconds limit,
                                   AbandonedLookups& abandoned) {
  struct Pending {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool givenUp = false;
    std::optional<Result> result;
  };
  if (abandoned.Any()) return std::nullopt;
  auto pending = std::make_shared<Pending>();
  try {
    std::thread([pending, lookup = std::move(lookup), &abandoned]() mutable {
      Result result = lookup();
      {
        std::lock_guard lock(pending->mutex);
        pending->result = std::move(result);
        pending->done = true;
        if (pending->givenUp) abandoned.Remove();
      }
      pending->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    {
      std::unique_lock lock(pending->mutex);
      pending->finished.wait_for(lock, std::chrono::milliseconds(20));
      if (pending->done) return std::move(pending->result);
      if (std::chrono::steady_clock::now() >= deadline) {
        pending->givenUp = true;
        abandoned.Add();
        return std::nullopt;
      }
    }
    KeepWindowAlive();
  }
}

}  // namespace quorvane::net
