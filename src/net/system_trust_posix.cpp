#include "net/system_trust.h"

namespace quorvane::net {

// libcurl's own defaults are the system's bundle and certificate folder on Linux.
bool TrustSystemStore(CURL*) { return true; }

}  // namespace quorvane::net
