#include "net/proxy_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace quorvane::net {
namespace {

TEST(ProxyRules, ProxyServerTextNamesTheProxyOfEachScheme) {
  struct Case {
    const char* proxyServer;
    const char* scheme;
    const char* expected;
  };
  const Case cases[] = {
      {"", "http", ""},
      {"proxy.lan:8080", "http", "http://proxy.lan:8080"},
      {"proxy.lan:8080", "https", "http://proxy.lan:8080"},
      {"http://proxy.lan:8080/", "https", "http://proxy.lan:8080"},
      {"http=web.lan:80;https=secure.lan:443", "http", "http://web.lan:80"},
      {"http=web.lan:80;https=secure.lan:443", "https", "http://secure.lan:443"},
      {"HTTP=web.lan:80 https=secure.lan:443", "https", "http://secure.lan:443"},
      // A scheme without an entry of its own goes directly, unless there is a SOCKS proxy.
      {"http=web.lan:80", "https", ""},
      {"http=web.lan:80;socks=socks.lan:1080", "https", "socks4://socks.lan:1080"},
      {"ftp=files.lan:21", "http", ""},
      // Entries that name no proxy are passed over.
      {"http=;https=secure.lan:1", "http", ""},
      {"http=:80;proxy.lan:3128", "http", "http://proxy.lan:3128"},
      {"http=ftp://odd.lan:1", "http", ""},
      {"bad\x01.lan:1;good.lan:2", "http", "http://good.lan:2"},
      {"caf\xc3\xa9.lan:1", "http", ""},
      {";;;", "http", ""},
      // The first usable entry of a list wins, as in a script's answer.
      {"first.lan:1;second.lan:2", "http", "http://first.lan:1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyForScheme(c.proxyServer, c.scheme), c.expected)
        << c.proxyServer << " for " << c.scheme;
  }
}

// Settings and script answers come as UTF-16. A character past ASCII once became "?", which
// turned "127.0.0.1:8080\u00e9" into a working proxy address with a query after it.
TEST(ProxyRules, CharactersPastAsciiInSettingsNameNoProxy) {
  struct Case {
    const wchar_t* proxyServer;
    const char* expected;
  };
  const Case cases[] = {
      {L"127.0.0.1:8080", "http://127.0.0.1:8080"},
      {L"127.0.0.1:8080\u00e9", ""},
      {L"caf\u00e9.lan:1;good.lan:2", "http://good.lan:2"},
      {L"http=127.0.0.1:80\u2044x", ""},
      {L"\u4e2d.lan:1", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProxyForScheme(SettingsText(c.proxyServer), "http"), c.expected) << c.expected;
  }
  EXPECT_EQ(SettingsText(std::wstring(L"a\0b", 3)),
            "a\x7F"
            "b");
}

TEST(ProxyRules, BypassListSendsMatchingHostsDirectly) {
  struct Case {
    const char* list;
    const char* address;
    bool bypassed;
  };
  const Case cases[] = {
      {"", "http://www.example.com/", false},
      {"www.example.com", "http://WWW.Example.com/", true},
      {"*.example.com", "http://www.example.com/a", true},
      {"*.example.com", "http://example.com/a", false},
      {"*example.com", "http://example.com/a", true},
      {"10.*", "http://10.1.2.3/", true},
      {"10.*", "http://110.1.2.3/", false},
      {"other.com; ;,*.example.com", "http://a.example.com/", true},
      {"  www.example.com  ", "http://www.example.com/", true},
      // A port or a scheme in an entry must match too.
      {"www.example.com:8080", "http://www.example.com:8080/", true},
      {"www.example.com:8080", "http://www.example.com/", false},
      {"www.example.com:*", "http://www.example.com:81/", true},
      {"https://www.example.com", "http://www.example.com/", false},
      {"https://www.example.com", "https://www.example.com/", true},
      // <local>: hosts without a dot.
      {"<local>", "http://intranet/", true},
      {"<LOCAL>", "http://intranet:8080/", true},
      {"<local>", "http://www.example.com/", false},
      // Loopback goes directly unless the list says <-loopback>.
      {"", "http://localhost:8080/", true},
      {"", "http://127.0.0.1:8080/", true},
      {"", "http://127.9.9.9/", true},
      {"<-loopback>", "http://127.0.0.1:8080/", false},
      {"<-loopback>;<local>", "http://localhost:8080/", true},
      {"<-loopback>;127.0.0.1", "http://127.0.0.1:8080/", true},
      // Only addresses are loopback: names that start like one go through the proxy.
      {"", "http://127.0.0.1.example.com/", false},
      {"", "http://127.example/", false},
      {"", "http://127.0.0.1234/", false},
      // Odd entries match nothing rather than everything.
      {":", "http://www.example.com/", false},
      {":8080", "http://www.example.com:8080/", false},
      {"://", "http://www.example.com/", false},
      {"<>", "http://www.example.com/", false},
      {"<-loopback", "http://127.0.0.1/", true},
      // Many stars cost no more than the plain walk: this ends at once.
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b", "http://aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/",
       false},
      {"*", "http://anything.example/", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsBypassed(c.list, TargetOfAddress(c.address)), c.bypassed)
        << "\"" << c.list << "\" for " << c.address;
  }
}

TEST(ProxyRules, TargetOfAddressStatesSchemeHostAndPort) {
  struct Case {
    const char* address;
    const char* scheme;
    const char* host;
    int port;
  };
  const Case cases[] = {
      {"http://Video.Example/x?y", "http", "video.example", 80},
      {"HTTPS://video.example", "https", "video.example", 443},
      {"http://video.example:8080?q", "http", "video.example", 8080},
      {"http://user:pw@video.example:81/", "http", "video.example", 81},
      {"http://video.example:/", "http", "video.example", 80},
      {"ftp://video.example/", "", "", 0},
      {"video.example/", "", "", 0},
  };
  for (const Case& c : cases) {
    ProxyTarget target = TargetOfAddress(c.address);
    EXPECT_EQ(target.scheme, c.scheme) << c.address;
    EXPECT_EQ(target.host, c.host) << c.address;
    EXPECT_EQ(target.port, c.port) << c.address;
  }
}

}  // namespace
}  // namespace quorvane::net
