/*
 * Keeps the testing overrides in one process-wide record behind a mutex. The setters in the
 * quorvane namespace write it, and the net readers copy from it on each call, so a change takes
 * effect on the next request. A zero duration means "not overridden", so the setters store
 * whatever they are given and EffectiveLimits decides.
 */
#include "net/network_options.h"

#include <mutex>

#include "net/net_settings.h"

namespace quorvane {
namespace {

struct TestingOptions {
  std::mutex mutex;
  std::string trustedPem;
  std::chrono::milliseconds connect{0};
  std::chrono::milliseconds idle{0};
  std::chrono::milliseconds total{0};
  std::chrono::milliseconds lowSpeedWindow{0};
  bool ignoreSystemProxy = false;
};

// A function-local static is built on first use, so a setter called from another object's static
// initialization still finds it constructed.
TestingOptions& Options() {
  static TestingOptions options;
  return options;
}

}  // namespace

void TrustOnlyCertificateForTesting(std::string pem) {
  std::lock_guard lock(Options().mutex);
  Options().trustedPem = std::move(pem);
}

void IgnoreSystemProxyForTesting(bool ignore) {
  std::lock_guard lock(Options().mutex);
  Options().ignoreSystemProxy = ignore;
}

void SetTimeoutsForTesting(std::chrono::milliseconds connect, std::chrono::milliseconds idle,
                           std::chrono::milliseconds total,
                           std::chrono::milliseconds lowSpeedWindow) {
  std::lock_guard lock(Options().mutex);
  Options().connect = connect;
  Options().idle = idle;
  Options().total = total;
  Options().lowSpeedWindow = lowSpeedWindow;
}

namespace net {

// Each field is replaced only when its override is positive: after SetTimeoutsForTesting(2s, 0ms),
// connect becomes 2000 ms and idle stays the routine's own.
Limits EffectiveLimits(Limits routineDefaults) {
  std::lock_guard lock(Options().mutex);
  if (Options().connect.count() > 0) routineDefaults.connect = Options().connect;
  if (Options().idle.count() > 0) routineDefaults.idle = Options().idle;
  if (Options().total.count() > 0) routineDefaults.total = Options().total;
  if (Options().lowSpeedWindow.count() > 0) {
    routineDefaults.lowSpeedWindow = Options().lowSpeedWindow;
  }
  return routineDefaults;
}

std::string TrustedCertificate() {
  std::lock_guard lock(Options().mutex);
  return Options().trustedPem;
}

bool SystemProxyIgnored() {
  std::lock_guard lock(Options().mutex);
  return Options().ignoreSystemProxy;
}

}  // namespace net
}  // namespace quorvane
