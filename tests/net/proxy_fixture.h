// A stand-in site and a second one that plays the proxy. A proxied request arrives at the proxy
// with the absolute address on its request line; a direct one at the site with the path alone.
// The addresses the tests fetch name the site itself, so a request that wrongly goes directly
// still stays on this machine and shows up at the site.
#pragma once

#include <string>
#include <vector>

#include "site_fixture.h"

namespace quorvane::test_support {

class ProxyTest : public SiteTest {
 protected:
  // What the proxy answers for an absolute address of the site.
  void ProxyServes(const std::string& pathAndQuery, std::string body) {
    proxy.Route("GET", Http(pathAndQuery).str(), Body(std::move(body)));
  }
  std::string ProxyAddress() const { return "127.0.0.1:" + std::to_string(proxy.HttpPort()); }

  static std::vector<std::string> Targets(const testsite::StandInSite& server) {
    std::vector<std::string> targets;
    for (const auto& request : server.Requests())
      targets.push_back(request.target);
    return targets;
  }
  std::vector<std::string> ProxyTargets() const { return Targets(proxy); }
  std::vector<std::string> SiteTargets() const { return Targets(site); }

  testsite::StandInSite proxy;
};

}  // namespace quorvane::test_support
