// The proxy variables as libcurl reads them, for FetchUrl; WebRequest goes directly whatever
// they say, and through exactly the proxy its caller gives.
#include <gtest/gtest.h>

#include "net/fetch_url.h"
#include "net/web_request.h"
#include "process_variable.h"
#include "proxy_fixture.h"
#include "raw_server.h"

namespace quorvane::test_support {
namespace {

// The eight names that ClearVariables unsets before and after each test. Both spellings of each
// are listed so that no variable left in the test process can steer a fetch.
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                           "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

class ProxyVariablesTest : public ProxyTest {
 protected:
  // The base fixture starts first, then every proxy variable is cleared, so each test begins with
  // none of them set.
  void SetUp() override {
    ProxyTest::SetUp();
    ClearVariables();
  }
  // The variables are cleared before the base tear-down so that none of them carries over to later
  // tests in the same process.
  void TearDown() override {
    ClearVariables();
    ProxyTest::TearDown();
  }
  static void ClearVariables() {
    for (const char* name : kProxyVariables)
      SetProcessVariable(name, nullptr);
  }
};

// Each pass sets one variable alone and checks that FetchUrl sends its request to the proxy the
// variable names.
TEST_F(ProxyVariablesTest, FetchGoesThroughTheProxyTheVariablesName) {
  const char* variables[] = {"http_proxy", "all_proxy", "ALL_PROXY"};
  for (const char* variable : variables) {
    SCOPED_TRACE(variable);
    // Clearing at the start of each pass leaves only this pass's variable set, and clearing the
    // proxy's record leaves ProxyTargets holding only this pass's request.
    ClearVariables();
    proxy.ClearRequests();
    SetProcessVariable(variable, ("http://" + ProxyAddress()).c_str());
    ProxyServes("/page", "through the proxy");

    EXPECT_EQ(FetchUrl(Http("/page")).str(), "through the proxy");
    // A proxied request names the whole address on its request line, so the proxy records the full
    // URL and not just the path.
    EXPECT_EQ(ProxyTargets(), std::vector<std::string>{Http("/page").str()});
    EXPECT_TRUE(SiteTargets().empty());
  }
}

TEST_F(ProxyVariablesTest, NoProxyAndOtherSchemesGoDirectly) {
  SetProcessVariable("http_proxy", ("http://" + ProxyAddress()).c_str());
  SetProcessVariable("no_proxy", "localhost");
  site.Route("GET", "/page", Body("direct"));
  // The host is written as localhost so that it matches the no_proxy entry.
  std::string local = "http://localhost:" + std::to_string(site.HttpPort()) + "/page";

  EXPECT_EQ(FetchUrl(Text(local)).str(), "direct");
  // http_proxy is for plain addresses only; a secure one has no proxy here.
  EXPECT_EQ(FetchUrl(Https("/page")).str(), "direct");
  // Both fetches reached the site directly, and each one recorded its path.
  EXPECT_EQ(SiteTargets(), (std::vector<std::string>{"/page", "/page"}));
  EXPECT_TRUE(ProxyTargets().empty());
}

TEST_F(ProxyVariablesTest, WebRequestIgnoresTheVariablesAndTakesTheGivenProxy) {
  SetProcessVariable("http_proxy", ("http://" + ProxyAddress()).c_str());
  SetProcessVariable("all_proxy", ("http://" + ProxyAddress()).c_str());
  site.Route("POST", "/form", Body("direct"));
  Text post("POST");

  // A null proxy argument sends the request directly, even though both variables name the proxy.
  EXPECT_EQ(WebRequest(Http("/form"), &post, nullptr, nullptr, Text("a=1")).str(), "direct");
  EXPECT_EQ(SiteTargets(), std::vector<std::string>{"/form"});
  EXPECT_TRUE(ProxyTargets().empty());

  // The given proxy, not the variables' one.
  testsite::StandInSite given;
  given.Route("POST", Http("/form").str(), Body("given proxy"));
  Text givenAddress("127.0.0.1:" + std::to_string(given.HttpPort()));
  EXPECT_EQ(WebRequest(Http("/form"), &post, &givenAddress, nullptr, Text("a=1")).str(),
            "given proxy");
  // The fixture proxy still saw nothing and the site's count stays at one, so the second request
  // went only to the given proxy.
  EXPECT_TRUE(ProxyTargets().empty());
  EXPECT_EQ(SiteTargets().size(), 1u);
}

// Each case points all_proxy at a proxy that fails in a different way. FetchUrl must come back
// empty, as it does for an unreachable site, and must not fall back to going directly.
TEST_F(ProxyVariablesTest, AProxyThatFailsGivesWhatAnUnreachableSiteGives) {
  RawServer stalling([](RawConnection& connection) { connection.Stall(); });
  RawServer garbling([](RawConnection& connection) {
    connection.ReadHead();
    connection.Send("garbage, not an answer\r\n\r\n");
  });
  // This server accepts the tunnel with a 200 and then sends nothing, so the secure exchange
  // through it never completes.
  RawServer silentTunnels([](RawConnection& connection) {
    connection.ReadHead();
    connection.Send("HTTP/1.1 200 Connection established\r\n\r\n");
    connection.Stall();
  });
  testsite::StandInSite refusingTunnels;
  refusingTunnels.Route("CONNECT", site.HttpsHost(), [](const testsite::RecordedRequest&) {
    testsite::Response bad;
    bad.status = 502;
    bad.body = "no way through";
    return bad;
  });
  struct Case {
    const char* name;
    std::string proxy;
    Text address;
  };
  // The two tunnel cases use a secure address, since only a secure address makes the proxy get a
  // tunnel request.
  const Case cases[] = {
      {"refused", "http://127.0.0.1:" + std::to_string(RawServer::ClosedPort()), Http("/page")},
      {"stalls", "http://127.0.0.1:" + std::to_string(stalling.Port()), Http("/page")},
      {"tunnel answered 502", "http://" + refusingTunnels.HttpHost(), Https("/page")},
      {"answers garbage", "http://127.0.0.1:" + std::to_string(garbling.Port()), Http("/page")},
      {"tunnel opened, then silence", "http://127.0.0.1:" + std::to_string(silentTunnels.Port()),
       Https("/page")},
  };
  // With this route in place, a fetch that wrongly went directly would succeed and would show up
  // in SiteTargets.
  site.Route("GET", "/page", Body("direct"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case overwrites all_proxy, so only one failing proxy is named at a time.
    SetProcessVariable("all_proxy", c.proxy.c_str());
    EXPECT_TRUE(FetchUrl(c.address).empty());
  }
  EXPECT_TRUE(SiteTargets().empty());
}

}  // namespace
}  // namespace quorvane::test_support
