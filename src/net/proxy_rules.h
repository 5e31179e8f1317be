// How Windows' Internet Options name a proxy: the proxy server text (one proxy for every scheme,
// or "scheme=host:port" entries) and the bypass list. Plain text rules with no system call, so
// both platforms' tests check them.
#pragma once

#include <string>
#include <string_view>

namespace quorvane::net {

// The address a request is for, as the proxy rules see it: scheme and host in lower case, the
// port always stated.
struct ProxyTarget {
  std::string scheme;  // "http" or "https"
  std::string host;    // an IPv6 address in brackets
  int port = 0;
};

// The proxy for `target.scheme` out of a proxy server text as Internet Options write it:
// "host:port" for every scheme, or entries "http=host:port;https=host:port;socks=host:port"
// separated by ";" or white space, where a SOCKS entry serves the schemes without one of their
// own. As libcurl takes it ("http://host:port", "socks4://host:port"); "" when the text names
// none for the scheme. An entry may carry its own "http://" prefix; an entry with another
// scheme of its own, an empty host, or a control byte or a byte past ASCII names no proxy.
std::string ProxyForScheme(std::string_view proxyServer, std::string_view scheme);

// True when the bypass list sends the target past the proxy. Entries are separated by ";", ","
// or white space; "*" matches any run of characters, letter case is ignored, and an entry may
// name a scheme ("https://*.example") and a port ("10.0.0.1:8080"). "<local>" matches every host
// without a dot. Loopback hosts (localhost, 127.x.x.x, [::1]) are bypassed unless the list holds
// "<-loopback>", as Windows does.
bool IsBypassed(std::string_view bypassList, const ProxyTarget& target);

// Proxy settings or a script's answer as the system hands them over (UTF-16), as the rules
// above take them: each character past ASCII becomes a byte that names no proxy and matches no
// host, so that it cannot turn into an address character such as "?" or "/".
std::string SettingsText(std::wstring_view wide);

// Scheme, host and port of an absolute http or https address; an empty scheme when it is not
// one.
ProxyTarget TargetOfAddress(std::string_view address);

}  // namespace quorvane::net
