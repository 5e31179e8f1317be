// GNOME's proxy settings, for FetchUrl, from a settings store of the test's own: GSettings' key
// file back end in a fresh folder, and the session named GNOME. The settings are read once the
// first fetch asks, so they are written before it, and the whole check is one test.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "net/fetch_url.h"
#include "net/network_options.h"
#include "net/web_request.h"
#include "process_variable.h"
#include "proxy_fixture.h"
#include "raw_server.h"

namespace quorvane::test_support {
namespace {

class GnomeProxyTest : public ProxyTest {
 protected:
  void SetUp() override {
    ProxyTest::SetUp();
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY",
                             "no_proxy", "NO_PROXY"}) {
      SetProcessVariable(name, nullptr);
    }
    char pattern[] = "/tmp/quorvane-gnome-proxy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "glib-2.0" / "settings");
    SetProcessVariable("XDG_CONFIG_HOME", folder_.c_str());
    SetProcessVariable("GSETTINGS_BACKEND", "keyfile");
    SetProcessVariable("DESKTOP_SESSION", "gnome");
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ProxyTest::TearDown();
  }
  void WriteSettings(const std::string& keyfile) {
    std::ofstream(folder_ / "glib-2.0" / "settings" / "keyfile") << keyfile;
  }

  std::filesystem::path folder_;
};

TEST_F(GnomeProxyTest, FetchFollowsTheDesktopsManualProxyAndItsIgnoredHosts) {
  // The proxy serves plain addresses of 127.0.0.1; localhost is on the ignored hosts.
  WriteSettings(
      "[system/proxy]\nmode='manual'\nignore-hosts=['localhost']\n\n"
      "[system/proxy/http]\nhost='127.0.0.1'\nport=" +
      std::to_string(proxy.HttpPort()) + "\n");
  ProxyServes("/page", "through the proxy");
  site.Route("GET", "/page", Body("direct"));
  site.Route("POST", "/form", Body("direct"));

  EXPECT_EQ(FetchUrl(Http("/page")).str(), "through the proxy");
  EXPECT_EQ(ProxyTargets(), std::vector<std::string>{Http("/page").str()});
  EXPECT_TRUE(SiteTargets().empty());

  std::string local = "http://localhost:" + std::to_string(site.HttpPort()) + "/page";
  EXPECT_EQ(FetchUrl(Text(local)).str(), "direct");
  // No secure proxy is set, so a secure address goes directly.
  EXPECT_EQ(FetchUrl(Https("/page")).str(), "direct");
  // WebRequest without a proxy of its caller's goes directly whatever the desktop says.
  Text post("POST");
  EXPECT_EQ(WebRequest(Http("/form"), &post, nullptr, nullptr, Text("a=1")).str(), "direct");
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{"/page", "/page", "/form"}));
  EXPECT_EQ(ProxyTargets().size(), 1u);
}

// libproxy loads a configuration script itself and waits for its server without a limit: a
// server that never answered once held the fetch for as long as it stalled, and then let it go
// directly.
TEST_F(GnomeProxyTest, AScriptWhoseServerStallsFailsTheFetchWithinItsLimits) {
  RawServer stalling([](RawConnection& connection) { connection.Stall(); });
  // The default ignored hosts hold 127.0.0.0/8, where the site lives.
  WriteSettings("[system/proxy]\nmode='auto'\nignore-hosts=@as []\nautoconfig-url='" +
                stalling.Url("/proxy.pac") + "'\n");
  SetTimeoutsForTesting(std::chrono::seconds(1), std::chrono::seconds(1), std::chrono::seconds(2));
  site.Route("GET", "/page", Body("direct"));

  EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  // While that lookup is still going, the next fetch fails at once instead of queueing behind it.
  EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  EXPECT_EQ(stalling.Connections(), 1);
  EXPECT_TRUE(SiteTargets().empty());
  SetTimeoutsForTesting({}, {});
}

TEST_F(GnomeProxyTest, AProxyNameWithBytesPastAsciiNamesNoProxy) {
  WriteSettings(
      "[system/proxy]\nmode='manual'\nignore-hosts=@as []\n\n"
      "[system/proxy/http]\nhost='127.0.0.1\u00e9'\nport=" +
      std::to_string(proxy.HttpPort()) + "\n");
  site.Route("GET", "/page", Body("direct"));
  ProxyServes("/page", "through the proxy");

  EXPECT_TRUE(FetchUrl(Http("/page")).empty());
  EXPECT_TRUE(SiteTargets().empty());
  EXPECT_TRUE(ProxyTargets().empty());
}

}  // namespace
}  // namespace quorvane::test_support
