/*
 * Turns Internet Options' proxy text and bypass list into decisions by string work alone. Entries
 * splits a list on separator bytes. ProxyForScheme picks one entry and rewrites it through
 * ProxyAddress into libcurl's form. IsBypassed tests a ProxyTarget against each bypass entry
 * through EntryMatches and WildcardMatch. TargetOfAddress builds that target from a URL, lowering
 * scheme and host and filling the default port, while SettingsText narrows the system's UTF-16
 * text before the rules see it; none of the functions share state.
 */
#include "net/proxy_rules.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <vector>

namespace quorvane::net {
namespace {

std::string Lower(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

bool IsSeparator(char c, std::string_view separators) {
  return separators.find(c) != std::string_view::npos;
}

// Runs of separators collapse, so leading, trailing or doubled separators yield no empty entries:
// "a;;b " gives "a" and "b". The views point into `list`, which must outlive them.
std::vector<std::string_view> Entries(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> entries;
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() && IsSeparator(list[at], separators))
      ++at;
    size_t end = at;
    while (end < list.size() && !IsSeparator(list[end], separators))
      ++end;
    if (end > at) entries.push_back(list.substr(at, end - at));
    at = end;
  }
  return entries;
}

// "*" matches any run, everything else itself, letter case ignored. Iterative with one
// backtrack point, so a list of many stars costs no more than length times length.
bool WildcardMatch(std::string_view pattern, std::string_view text) {
  size_t p = 0;
  size_t t = 0;
  size_t starAt = std::string_view::npos;
  size_t resumeAt = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  };
  // On a mismatch after a star, the star takes one more text character and matching resumes.
  // Tracing "a*c" against "abxc": 'a' matches, then "b" and "x" each fail against 'c' and are
  // absorbed by the star, and the final 'c' matches.
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = t;
    } else if (p < pattern.size() && same(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  // Trailing stars match an empty rest, so "example*" matches "example".
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

// 127.x.x.x written as an address: four numbers of at most three digits. A name that merely
// starts with "127." is a host like any other and must not slip past the proxy.
bool IsLoopbackAddress(std::string_view host) {
  if (host.substr(0, 4) != "127.") return false;
  int parts = 0;
  for (size_t at = 0; at <= host.size(); ++parts) {
    size_t end = std::min(host.find('.', at), host.size());
    std::string_view part = host.substr(at, end - at);
    if (part.empty() || part.size() > 3 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return false;
    }
    at = end + 1;
  }
  return parts == 4;
}

bool IsLoopback(std::string_view host) {
  return host == "localhost" || host == "[::1]" || IsLoopbackAddress(host);
}

// One bypass entry: an optional "scheme://", a host pattern and an optional ":port".
bool EntryMatches(std::string_view entry, const ProxyTarget& target) {
  // The scheme part is itself a pattern, so "http*://" matches both http and https.
  size_t schemeEnd = entry.find("://");
  if (schemeEnd != std::string_view::npos) {
    if (!WildcardMatch(entry.substr(0, schemeEnd), target.scheme)) return false;
    entry.remove_prefix(schemeEnd + 3);
  }
  // A port is what follows the last ":" outside an IPv6 address's brackets.
  size_t colon = entry.rfind(':');
  size_t bracket = entry.rfind(']');
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    std::string_view port = entry.substr(colon + 1);
    entry = entry.substr(0, colon);
    if (port != "*" && port != std::to_string(target.port)) return false;
  }
  // An entry that held only a scheme or only ":port" leaves an empty host and matches nothing.
  return !entry.empty() && WildcardMatch(entry, target.host);
}

// "host:port" or "http://host:port" of one entry, as libcurl takes it with `scheme`.
std::string ProxyAddress(std::string_view entry, std::string_view curlScheme) {
  size_t schemeEnd = entry.find("://");
  if (schemeEnd != std::string_view::npos) {
    if (Lower(entry.substr(0, schemeEnd)) != "http") return {};
    entry.remove_prefix(schemeEnd + 3);
  }
  while (!entry.empty() && entry.back() == '/')
    entry.remove_suffix(1);
  // An empty host or a bare ":port" names no proxy. The empty result leaves the caller's slot
  // unfilled, so a later entry of the same kind can still fill it.
  if (entry.empty() || entry.front() == ':') return {};
  // Settings and script answers are text of their own; a control byte or a byte past ASCII
  // names no proxy and must not reach libcurl's address.
  for (char c : entry) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F) return {};
  }
  return std::string(curlScheme) + "://" + std::string(entry);
}

}  // namespace

std::string ProxyForScheme(std::string_view proxyServer, std::string_view scheme) {
  std::string forScheme;
  std::string socks;
  std::string forAll;
  for (std::string_view entry : Entries(proxyServer, "; \t\r\n")) {
    size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      if (forAll.empty()) forAll = ProxyAddress(entry, "http");
      continue;
    }
    std::string name = Lower(entry.substr(0, equals));
    std::string_view value = entry.substr(equals + 1);
    if (name == scheme && forScheme.empty()) forScheme = ProxyAddress(value, "http");
    if (name == "socks" && socks.empty()) socks = ProxyAddress(value, "socks4");
  }
  if (!forScheme.empty()) return forScheme;
  if (!socks.empty()) return socks;
  return forAll;
}

bool IsBypassed(std::string_view bypassList, const ProxyTarget& target) {
  std::vector<std::string_view> entries = Entries(bypassList, ";, \t\r\n");
  // "<-loopback>" is looked for before the loop, so it turns off the loopback exemption wherever
  // it stands in the list.
  bool loopbackThroughProxy = std::any_of(
      entries.begin(), entries.end(), [](std::string_view e) { return Lower(e) == "<-loopback>"; });
  if (!loopbackThroughProxy && IsLoopback(target.host)) return true;
  for (std::string_view entry : entries) {
    std::string lowered = Lower(entry);
    if (lowered == "<-loopback>") continue;
    if (lowered == "<local>") {
      // "intranet" has no dot and is bypassed, while "intranet.corp" is not.
      if (target.host.find('.') == std::string::npos) return true;
      continue;
    }
    if (EntryMatches(entry, target)) return true;
  }
  return false;
}

std::string SettingsText(std::wstring_view wide) {
  std::string narrow;
  narrow.reserve(wide.size());
  for (wchar_t c : wide)
    narrow.push_back(c > 0 && c < 0x7F ? static_cast<char>(c) : '\x7F');
  return narrow;
}

ProxyTarget TargetOfAddress(std::string_view address) {
  ProxyTarget target;
  size_t schemeEnd = address.find("://");
  // Without "://", or with a scheme other than http and https, the target keeps its empty scheme
  // and port 0.
  if (schemeEnd == std::string_view::npos) return target;
  std::string scheme = Lower(address.substr(0, schemeEnd));
  if (scheme != "http" && scheme != "https") return target;
  std::string_view rest = address.substr(schemeEnd + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority.remove_prefix(at + 1);
  target.port = scheme == "https" ? 443 : 80;
  size_t colon = authority.rfind(':');
  size_t bracket = authority.rfind(']');
  // "[::1]:8080" gives port 8080, while "[::1]" keeps the default because its last ":" lies inside
  // the brackets.
  if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
    std::string_view digits = authority.substr(colon + 1);
    int port = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // A port that does not parse completely as an int, or is empty, keeps the scheme's default:
    // "host:" stays 80.
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
      target.port = port;
    }
    authority = authority.substr(0, colon);
  }
  target.scheme = std::move(scheme);
  target.host = Lower(authority);
  return target;
}

}  // namespace quorvane::net
