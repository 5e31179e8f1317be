// The user's Internet Options for FetchUrl, written into the registry as the Internet Options
// dialog writes them: a manual proxy for every scheme or per scheme, its bypass list, a
// configuration script served by the site, and automatic detection. The program runs in a Wine
// prefix of its own, so the settings reach no other test. WebRequest goes directly whatever they
// say.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/fetch_url.h"
#include "net/web_request.h"
#include "proxy_fixture.h"
#include "raw_server.h"

namespace quorvane::test_support {
namespace {

constexpr const wchar_t* kInternetSettings =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

struct InternetOptions {
  bool autoDetect = false;
  std::string proxyServer;  // empty: no manual proxy
  std::string bypassList;
  std::string scriptAddress;  // empty: no configuration script
};

void AppendNumber(std::vector<BYTE>& bytes, uint32_t number) {
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<BYTE>(number >> shift));
}
void AppendText(std::vector<BYTE>& bytes, const std::string& text) {
  AppendNumber(bytes, static_cast<uint32_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// The connection's settings block that the system reads, and the plain values beside it.
void WriteInternetOptions(const InternetOptions& options) {
  static uint32_t counter = 0;
  uint32_t flags = 1;  // a direct connection is always allowed
  if (!options.proxyServer.empty()) flags |= 2;
  if (!options.scriptAddress.empty()) flags |= 4;
  if (options.autoDetect) flags |= 8;
  std::vector<BYTE> block;
  AppendNumber(block, 0x46);
  AppendNumber(block, ++counter);
  AppendNumber(block, flags);
  AppendText(block, options.proxyServer);
  AppendText(block, options.bypassList);
  AppendText(block, options.scriptAddress);
  block.resize(block.size() + 32, 0);

  HKEY connections = nullptr;
  std::wstring path = std::wstring(kInternetSettings) + L"\\Connections";
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &connections, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(RegSetValueExW(connections, L"DefaultConnectionSettings", 0, REG_BINARY, block.data(),
                           static_cast<DWORD>(block.size())),
            ERROR_SUCCESS);
  RegCloseKey(connections);

  HKEY settings = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kInternetSettings, 0, nullptr, 0, KEY_WRITE, nullptr,
                            &settings, nullptr),
            ERROR_SUCCESS);
  DWORD enable = options.proxyServer.empty() ? 0 : 1;
  RegSetValueExW(settings, L"ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable),
                 sizeof(enable));
  auto setText = [settings](const wchar_t* name, const std::string& value) {
    std::wstring wide = Wide(value);
    if (value.empty()) {
      RegDeleteValueW(settings, name);
    } else {
      RegSetValueExW(settings, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                     static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    }
  };
  setText(L"ProxyServer", options.proxyServer);
  setText(L"ProxyOverride", options.bypassList);
  setText(L"AutoConfigURL", options.scriptAddress);
  RegCloseKey(settings);
}

class InternetOptionsTest : public ProxyTest {
 protected:
  void TearDown() override {
    WriteInternetOptions({});
    ProxyTest::TearDown();
  }
  // A configuration script the site serves. Each test names its own address: WinHTTP keeps a
  // script it loaded, or failed to load, for a while.
  std::string ServeScript(const std::string& name, std::string script) {
    testsite::Response response;
    response.contentType = "application/x-ns-proxy-autoconfig";
    response.body = std::move(script);
    site.Route("GET", "/" + name + ".pac", response);
    return Http("/" + name + ".pac").str();
  }
  // The site's requests apart from those for configuration scripts.
  std::vector<std::string> PageTargets() const {
    std::vector<std::string> pages;
    for (const std::string& target : SiteTargets()) {
      if (target.find(".pac") == std::string::npos) pages.push_back(target);
    }
    return pages;
  }
};

TEST_F(InternetOptionsTest, ManualProxyForEverySchemeAndItsBypassList) {
  site.Route("GET", "/page", Body("direct"));
  ProxyServes("/page", "through the proxy");
  std::string local = "http://localhost:" + std::to_string(site.HttpPort()) + "/page";
  struct Case {
    const char* name;
    std::string bypassList;
    std::string address;
    bool throughProxy;
  };
  const Case cases[] = {
      // Loopback goes directly unless the list says otherwise.
      {"loopback by default", "", Http("/page").str(), false},
      {"loopback through the proxy", "<-loopback>", Http("/page").str(), true},
      {"<local> matches a host without a dot", "<-loopback>;<local>", local, false},
      {"<local> passes dotted hosts to the proxy", "<-loopback>;<local>", Http("/page").str(),
       true},
      {"an address entry", "<-loopback>; 127.0.0.1 ;other.example", Http("/page").str(), false},
      {"a wildcard with the port", "<-loopback>;127.0.0.*:" + std::to_string(site.HttpPort()),
       Http("/page").str(), false},
      {"another port", "<-loopback>;127.0.0.1:1", Http("/page").str(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInternetOptions({false, ProxyAddress(), c.bypassList, ""});
    site.ClearRequests();
    proxy.ClearRequests();

    std::string answer = FetchUrl(Text(c.address)).str();
    if (c.throughProxy) {
      EXPECT_EQ(answer, "through the proxy");
      EXPECT_EQ(ProxyTargets(), std::vector<std::string>{c.address});
      EXPECT_TRUE(SiteTargets().empty());
    } else {
      EXPECT_EQ(answer, "direct");
      EXPECT_EQ(SiteTargets(), std::vector<std::string>{"/page"});
      EXPECT_TRUE(ProxyTargets().empty());
    }
  }
}

TEST_F(InternetOptionsTest, ManualProxyPerScheme) {
  testsite::StandInSite secureProxy;
  site.Route("GET", "/page", Body("direct"));
  ProxyServes("/page", "through the proxy");
  WriteInternetOptions(
      {false, "http=" + ProxyAddress() + ";https=" + secureProxy.HttpHost(), "<-loopback>", ""});

  EXPECT_EQ(FetchUrl(Http("/page")).str(), "through the proxy");
  // The secure proxy is asked for a tunnel, which this stand-in refuses: the fetch then fails.
  EXPECT_TRUE(FetchUrl(Https("/page")).empty());
  auto tunnels = secureProxy.Requests();
  ASSERT_EQ(tunnels.size(), 1u);
  EXPECT_EQ(tunnels[0].method, "CONNECT");
  EXPECT_EQ(tunnels[0].target, site.HttpsHost());
  EXPECT_EQ(ProxyTargets(), std::vector<std::string>{Http("/page").str()});
  EXPECT_TRUE(SiteTargets().empty());

  // Only a plain proxy: secure addresses go directly.
  WriteInternetOptions({false, "http=" + ProxyAddress(), "<-loopback>", ""});
  EXPECT_EQ(FetchUrl(Https("/page")).str(), "direct");
}

TEST_F(InternetOptionsTest, ConfigurationScriptDecidesForEachAddress) {
  std::string script = ServeScript("each-address",
                                   "function FindProxyForURL(url, host) {\n"
                                   "  if (url.indexOf('/through/') >= 0) return 'PROXY " +
                                       ProxyAddress() +
                                       "';\n"
                                       "  return 'DIRECT';\n"
                                       "}\n");
  // A manual proxy beside the script is not used while the script answers.
  WriteInternetOptions({false, "127.0.0.1:1", "<-loopback>", script});
  site.Route("GET", "/direct/page", Body("direct"));
  ProxyServes("/through/page", "through the proxy");
  // A redirect from a proxied address to one the script sends directly.
  testsite::Response moved;
  moved.status = 302;
  moved.headers = {{"Location", Http("/direct/page").str()}};
  proxy.Route("GET", Http("/through/moved").str(), moved);

  EXPECT_EQ(FetchUrl(Http("/through/page")).str(), "through the proxy");
  EXPECT_EQ(FetchUrl(Http("/direct/page")).str(), "direct");
  EXPECT_EQ(FetchUrl(Http("/through/moved")).str(), "direct");
  EXPECT_EQ(ProxyTargets(),
            (std::vector<std::string>{Http("/through/page").str(), Http("/through/moved").str()}));
  EXPECT_EQ(PageTargets(), (std::vector<std::string>{"/direct/page", "/direct/page"}));
}

TEST_F(InternetOptionsTest, ScriptThatFailsGivesWhatAnUnreachableSiteGives) {
  site.Route("GET", "/page", Body("direct"));
  struct Case {
    const char* name;
    std::string scriptAddress;
  };
  const Case cases[] = {
      {"missing", Http("/missing.pac").str()},
      {"throws", ServeScript("throws", "function FindProxyForURL(url, host) { throw 1; }")},
      {"not a script", ServeScript("garbage", "<html>not a script")},
      {"nothing listens",
       "http://127.0.0.1:" + std::to_string(RawServer::ClosedPort()) + "/refused.pac"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteInternetOptions({false, "", "", c.scriptAddress});
    EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  }
  EXPECT_TRUE(PageTargets().empty());
  EXPECT_TRUE(ProxyTargets().empty());
}

// A script's answer that names no proxy libcurl can use fails the fetch rather than going
// directly. A character past ASCII once became "?", so that "127.0.0.1:port\u00e9" reached the
// proxy at 127.0.0.1:port.
TEST_F(InternetOptionsTest, ScriptAnswersThatNameNoUsableProxyFailTheFetch) {
  site.Route("GET", "/page", Body("direct"));
  ProxyServes("/page", "through the proxy");
  struct Case {
    const char* name;
    std::string answer;
  };
  const Case cases[] = {
      {"port out of range", "PROXY 127.0.0.1:99999"},
      {"a character past ASCII", "PROXY " + ProxyAddress() + "\\u00e9"},
      {"a very long name", "PROXY " + std::string(100000, 'a') + ":1"},
      {"another scheme of its own", "PROXY ftp://" + ProxyAddress()},
  };
  int scriptNumber = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string script =
        ServeScript("answer-" + std::to_string(++scriptNumber),
                    "function FindProxyForURL(u, h) { return '" + c.answer + "'; }");
    WriteInternetOptions({false, "", "", script});
    EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  }
  EXPECT_TRUE(PageTargets().empty());
  EXPECT_TRUE(ProxyTargets().empty());
}

TEST_F(InternetOptionsTest, WebRequestGoesDirectlyOrThroughTheGivenProxyOnly) {
  std::string script = ServeScript(
      "web-request", "function FindProxyForURL(u, h) { return 'PROXY " + ProxyAddress() + "'; }");
  WriteInternetOptions({true, ProxyAddress(), "<-loopback>", script});
  site.Route("POST", "/form", Body("direct"));
  Text post("POST");

  EXPECT_EQ(WebRequest(Http("/form"), &post, nullptr, nullptr, Text("a=1")).str(), "direct");
  EXPECT_EQ(PageTargets(), std::vector<std::string>{"/form"});

  testsite::StandInSite given;
  given.Route("POST", Http("/form").str(), Body("given proxy"));
  Text givenAddress(given.HttpHost());
  EXPECT_EQ(WebRequest(Http("/form"), &post, &givenAddress, nullptr, Text("a=1")).str(),
            "given proxy");
  EXPECT_TRUE(ProxyTargets().empty());
}

// Last: scripts that never come or never end keep WinHTTP busy past their tests' ends.
TEST_F(InternetOptionsTest, ScriptServerThatStallsEndsTheFetchWithinTheConnectLimit) {
  site.Route("GET", "/page", Body("direct"));
  {
    RawServer stalling([](RawConnection& connection) {
      connection.ReadHead();
      connection.Stall(std::chrono::seconds(20));
    });
    WriteInternetOptions({false, "", "", stalling.Url("/stalls.pac")});
    EXPECT_TRUE(FetchUrl(Http("/page")).empty());
    // While the script given up on is still loading, no other starts.
    EXPECT_TRUE(FetchUrl(Http("/page")).empty());
    // Settings without a script need none: they work meanwhile.
    WriteInternetOptions({false, "", "", ""});
    EXPECT_EQ(FetchUrl(Http("/page")).str(), "direct");
  }
  // Once the stalled server has gone, scripts are run again.
  std::string script = ServeScript("after-stall",
                                   "function FindProxyForURL(u, h) {\n"
                                   "  return 'DIRECT';\n}\n");
  WriteInternetOptions({false, "", "", script});
  bool answered = false;
  for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
    answered = FetchUrl(Http("/page")).str() == "direct";
    if (!answered) Sleep(100);
  }
  EXPECT_TRUE(answered);
}

TEST_F(InternetOptionsTest, ScriptThatNeverEndsEndsTheFetchWithinTheConnectLimit) {
  site.Route("GET", "/page", Body("direct"));
  // The stalled script of the test before may still be loading; wait until scripts run.
  std::string direct = ServeScript("direct", "function FindProxyForURL(u, h) { return 'DIRECT'; }");
  WriteInternetOptions({false, "", "", direct});
  bool answered = false;
  for (int attempt = 0; attempt < 100 && !answered; ++attempt) {
    answered = FetchUrl(Http("/page")).str() == "direct";
    if (!answered) Sleep(100);
  }
  ASSERT_TRUE(answered);

  WriteInternetOptions(
      {false, "", "", ServeScript("endless", "function FindProxyForURL(u, h) { for (;;) {} }")});
  EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  WriteInternetOptions({false, "", "", ""});
  EXPECT_EQ(FetchUrl(Http("/page")).str(), "direct");
}

}  // namespace
}  // namespace quorvane::test_support
