#include "net/system_proxy.h"

#include <proxy.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "net/bounded_lookup.h"

namespace quorvane::net {
namespace {

// The variables libcurl reads by itself. Where any is set, libcurl's own reading of them (and
// of no_proxy) decides, as it always has; it reads http_proxy only in lower case, so that a CGI
// program's HTTP_PROXY request header cannot choose its proxy.
bool ProxyVariableSet() {
  for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

struct FactoryDeleter {
  void operator()(pxProxyFactory* factory) const { px_proxy_factory_free(factory); }
};
struct ProxyListDeleter {
  void operator()(char** proxies) const { px_proxy_factory_free_proxies(proxies); }
};

// libproxy reads the desktop's settings (GNOME's and KDE's, through its plug-ins) and keeps
// them current; one factory serves the process, and its calls are made one at a time. It is
// shared with the lookups under way, since one given up on may outlive everything else.
class DesktopProxies {
 public:
  static std::shared_ptr<DesktopProxies> Instance() {
    static auto instance = std::make_shared<DesktopProxies>();
    return instance;
  }

  // The first of libproxy's answers for `url` that libcurl can use: a proxy, or "" for a direct
  // connection. Nothing when it names only proxies of kinds libcurl does not speak, or a proxy
  // name with a control byte or a byte past ASCII. Blocks for as long as libproxy takes, which
  // for a configuration script's server that never answers is for ever.
  std::optional<std::string> For(const std::string& url) {
    std::lock_guard lock(mutex_);
    if (!factory_) factory_.reset(px_proxy_factory_new());
    if (!factory_) return std::string();
    std::unique_ptr<char*, ProxyListDeleter> proxies(
        px_proxy_factory_get_proxies(factory_.get(), url.c_str()));
    if (!proxies) return std::string();
    for (char** entry = proxies.get(); *entry != nullptr; ++entry) {
      std::string_view proxy(*entry);
      if (proxy.substr(0, 9) == "direct://") return std::string();
      if (!IsPlainAddress(proxy)) return std::nullopt;
      for (std::string_view scheme : {"http://", "socks4://", "socks4a://", "socks5://"}) {
        if (proxy.substr(0, scheme.size()) == scheme) return std::string(proxy);
      }
      // libproxy names SOCKS without a version "socks://"; libcurl reads that as version 4.
      if (proxy.substr(0, 8) == "socks://") return "socks4://" + std::string(proxy.substr(8));
    }
    if (*proxies.get() != nullptr) return std::nullopt;
    return std::string();
  }

 private:
  // The desktop's settings are text of their own; a control byte or a byte past ASCII in a
  // proxy's name must not reach libcurl's address.
  static bool IsPlainAddress(std::string_view proxy) {
    return std::all_of(proxy.begin(), proxy.end(), [](char c) {
      auto byte = static_cast<unsigned char>(c);
      return byte > 0x20 && byte < 0x7F;
    });
  }

  std::mutex mutex_;
  std::unique_ptr<pxProxyFactory, FactoryDeleter> factory_;
};

AbandonedLookups abandonedLookups;

}  // namespace

bool UseSystemProxy(CURL* easy, const std::string& url, std::chrono::milliseconds waitLimit) {
  if (ProxyVariableSet()) return true;
  // libproxy loads a configuration script, or looks for one, itself, and waits for its server
  // without a limit of its own; a lookup not had in time fails the fetch.
  std::optional<std::optional<std::string>> lookedUp = LookUpWithin<std::optional<std::string>>(
      [desktop = DesktopProxies::Instance(), url] { return desktop->For(url); }, waitLimit,
      abandonedLookups);
  if (!lookedUp || !*lookedUp) return false;
  const std::string& proxy = **lookedUp;
  // "" makes a direct connection; the empty no-proxy list lets nothing skip the named proxy,
  // whose own bypass list libproxy has already applied.
  return curl_easy_setopt(easy, CURLOPT_PROXY, proxy.c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK;
}

}  // namespace quorvane::net
