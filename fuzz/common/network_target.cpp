#include "network_target.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "isolated_network.h"
#include "net/network_options.h"

namespace quorvane::fuzzing {
namespace {

using namespace std::chrono_literals;

// Loopback connects at once and every answer is sent in one go, so a limit this short is only
// reached by an answer that stalls.
constexpr auto kConnectLimit = 500ms;
constexpr auto kIdleLimit = 100ms;
// A trickling answer is ended by these, so no input can hold a run longer than about 2 s.
constexpr auto kTotalLimit = 2000ms;
constexpr auto kLowSpeedWindow = 1000ms;

}  // namespace

LoopbackServer& StartNetworkTarget() {
  if (!IsolateNetwork()) std::exit(kCannotIsolateStatus);
  SetTimeoutsForTesting(kConnectLimit, kIdleLimit, kTotalLimit, kLowSpeedWindow);
  static LoopbackServer server;
  if (!server.ok()) {
    std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
    std::exit(1);
  }
  return server;
}

}  // namespace quorvane::fuzzing
