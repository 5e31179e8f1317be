// What a target that talks HTTP sets up once per run: the process cut off from the network,
// the fetch limits lowered so that a stalled answer costs a fraction of a second, and one
// loopback server for all inputs.
#pragma once

#include "loopback_server.h"

namespace quorvane::fuzzing {

// Exits with kCannotIsolateStatus when no network namespace can be had, and with 1 when the
// server cannot listen. Returns the server, which lives until the process ends.
LoopbackServer& StartNetworkTarget();

}  // namespace quorvane::fuzzing
