#include "net/system_proxy.h"

#include <windows.h>
#include <winhttp.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "net/bounded_lookup.h"
#include "net/proxy_rules.h"

namespace quorvane::net {
namespace {

// The texts WinHTTP hands over in GlobalAlloc'ed memory, taken over as wide strings.
std::wstring TakeGlobal(LPWSTR text) {
  if (text == nullptr) return {};
  std::wstring taken(text);
  GlobalFree(text);
  return taken;
}

std::wstring Widen(const std::string& narrow) { return std::wstring(narrow.begin(), narrow.end()); }

// The user's Internet Options, as read afresh for every address.
struct UserSettings {
  bool autoDetect = false;
  std::wstring scriptAddress;
  std::string proxyServer;
  std::string bypassList;
};

UserSettings ReadUserSettings() {
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG config{};
  UserSettings settings;
  if (!WinHttpGetIEProxyConfigForCurrentUser(&config)) return settings;
  settings.autoDetect = config.fAutoDetect != FALSE;
  settings.scriptAddress = TakeGlobal(config.lpszAutoConfigUrl);
  settings.proxyServer = SettingsText(TakeGlobal(config.lpszProxy));
  settings.bypassList = SettingsText(TakeGlobal(config.lpszProxyBypass));
  return settings;
}

struct SessionCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
using Session = std::unique_ptr<void, SessionCloser>;

enum class ScriptOutcome {
  kAnswered,  // the script ran; `proxyList` holds its proxy, empty for a direct connection
  kNotFound,  // automatic detection found no script
  kFailed,    // a script was named or found but did not load or run
};

struct ScriptResult {
  ScriptOutcome outcome = ScriptOutcome::kFailed;
  std::string proxyList;
};

// Asks WinHTTP what the configuration script, the named one or the one automatic detection
// finds, says for `url`. Blocks for as long as WinHTTP takes to find, load and run it.
ScriptResult RunScript(const std::wstring& url, const UserSettings& settings) {
  ScriptResult result;
  Session session(WinHttpOpen(L"Quorvane", WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, 0));
  if (!session) return result;
  WINHTTP_AUTOPROXY_OPTIONS options{};
  if (settings.autoDetect) {
    options.dwFlags |= WINHTTP_AUTOPROXY_AUTO_DETECT;
    options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
  }
  if (!settings.scriptAddress.empty()) {
    options.dwFlags |= WINHTTP_AUTOPROXY_CONFIG_URL;
    options.lpszAutoConfigUrl = settings.scriptAddress.c_str();
  }
  options.fAutoLogonIfChallenged = TRUE;
  WINHTTP_PROXY_INFO info{};
  if (!WinHttpGetProxyForUrl(session.get(), url.c_str(), &options, &info)) {
    DWORD error = GetLastError();
    bool nothingDetected =
        settings.scriptAddress.empty() && (error == ERROR_WINHTTP_AUTODETECTION_FAILED ||
                                           error == ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT);
    result.outcome = nothingDetected ? ScriptOutcome::kNotFound : ScriptOutcome::kFailed;
    return result;
  }
  std::wstring proxy = TakeGlobal(info.lpszProxy);
  TakeGlobal(info.lpszProxyBypass);
  result.outcome = ScriptOutcome::kAnswered;
  if (info.dwAccessType == WINHTTP_ACCESS_TYPE_NAMED_PROXY) result.proxyList = SettingsText(proxy);
  return result;
}

AbandonedLookups abandonedScripts;

// RunScript within `limit`: WinHTTP's own waits for a script's server are far longer than a
// fetch's. A run given up on fails the fetch, as a script that did not load does.
ScriptResult RunScriptWithin(const std::wstring& url, const UserSettings& settings,
                             std::chrono::milliseconds limit) {
  std::optional<ScriptResult> result = LookUpWithin<ScriptResult>(
      [url, settings] { return RunScript(url, settings); }, limit, abandonedScripts);
  return result ? std::move(*result) : ScriptResult{};
}

// The proxy for `url` as libcurl takes it, "" for a direct connection; nothing when the
// settings name a script that cannot be had.
std::optional<std::string> ProxyFor(const std::string& url, std::chrono::milliseconds waitLimit) {
  ProxyTarget target = TargetOfAddress(url);
  if (target.scheme.empty()) return std::string();
  UserSettings settings = ReadUserSettings();
  if (settings.autoDetect || !settings.scriptAddress.empty()) {
    ScriptResult script = RunScriptWithin(Widen(url), settings, waitLimit);
    if (script.outcome == ScriptOutcome::kFailed) return std::nullopt;
    if (script.outcome == ScriptOutcome::kAnswered) {
      if (script.proxyList.empty()) return std::string();
      std::string proxy = ProxyForScheme(script.proxyList, target.scheme);
      // A script's answer that names nothing usable is not taken for permission to go direct.
      if (proxy.empty()) return std::nullopt;
      return proxy;
    }
  }
  if (settings.proxyServer.empty() || IsBypassed(settings.bypassList, target)) {
    return std::string();
  }
  return ProxyForScheme(settings.proxyServer, target.scheme);
}

}  // namespace

bool UseSystemProxy(CURL* easy, const std::string& url, std::chrono::milliseconds waitLimit) {
  std::optional<std::string> proxy = ProxyFor(url, waitLimit);
  if (!proxy) return false;
  // "" makes a direct connection and keeps the proxy environment variables, which Windows
  // programs do not read, out; the empty no-proxy list leaves the bypass to the rules above.
  return curl_easy_setopt(easy, CURLOPT_PROXY, proxy->c_str()) == CURLE_OK &&
         curl_easy_setopt(easy, CURLOPT_NOPROXY, "") == CURLE_OK;
}

}  // namespace quorvane::net
