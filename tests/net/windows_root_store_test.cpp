// On Windows the shipped program trusts what the user's Windows trusts. The test runs with a
// test authority among the system's roots (tests/net/with_test_root_authority puts it there);
// with no testing trust set, both routines accept a certificate it issued for the host asked
// for, and refuse one for another host, one from an authority not among the roots, and a
// self-signed one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <openssl/pem.h>

#include "net/fetch_url.h"
#include "net/network_options.h"
#include "net/web_request.h"
#include "testsite/certificate.h"
#include "testsite/stand_in_site.h"
#include "text/text.h"

namespace quorvane::test_support {
namespace {

using namespace std::chrono_literals;
using testsite::Certificate;
using testsite::CertificateRecipe;
using testsite::MakeCertificate;

// What every route of these tests answers: a plain text that says the connection went through.
testsite::Response Verified() {
  testsite::Response answer;
  answer.contentType = "text/plain";
  answer.body = "verified";
  return answer;
}

struct FileClose {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// The authority the system trusts for this run: certificate and key from one PEM file.
Certificate SystemTrustedAuthority() {
  Certificate authority;
  const char* path = std::getenv("QUORVANE_TEST_ROOT_AUTHORITY");
  if (path == nullptr) return authority;
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path, "rb"));
  if (!file) return authority;
  authority.certificate.reset(PEM_read_X509(file.get(), nullptr, nullptr, nullptr));
  authority.key.reset(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  if (authority.certificate && authority.key) authority.pem = "read";
  return authority;
}

CertificateRecipe Leaf(std::string names) {
  CertificateRecipe recipe;
  recipe.names = std::move(names);
  recipe.authority = false;
  return recipe;
}

class SystemRootStore : public testing::Test {
 protected:
  void SetUp() override {
    TrustOnlyCertificateForTesting("");
    SetTimeoutsForTesting(5000ms, 5000ms);
  }
  void TearDown() override { SetTimeoutsForTesting(0ms, 0ms); }

  static std::unique_ptr<testsite::StandInSite> SiteWith(Certificate served) {
    auto site = std::make_unique<testsite::StandInSite>(std::move(served));
    site->Route("GET", "/page", Verified());
    site->Route("POST", "/page", Verified());
    return site;
  }
  static Text Address(const testsite::StandInSite& site, const char* host) {
    return Text(std::string("https://") + host + ":" + std::to_string(site.HttpsPort()) + "/page");
  }
  static std::string Fetch(const testsite::StandInSite& site, const char* host) {
    return FetchUrl(Address(site, host)).str();
  }
  static std::string Post(const testsite::StandInSite& site, const char* host) {
    Text method("POST");
    return WebRequest(Address(site, host), &method, nullptr, nullptr, Text("pwd=secret")).str();
  }
};

TEST_F(SystemRootStore, AcceptsWhatTheSystemTrustsAndRefusesTheRest) {
  const Certificate authority = SystemTrustedAuthority();
  ASSERT_FALSE(authority.pem.empty())
      << "QUORVANE_TEST_ROOT_AUTHORITY must name the authority that with_test_root_authority "
         "made; run this test through ctest";
  CertificateRecipe strangerRecipe;
  strangerRecipe.commonName = "Quorvane stranger authority";
  strangerRecipe.names = "";
  const Certificate stranger = MakeCertificate(strangerRecipe);
  ASSERT_FALSE(stranger.pem.empty());

  const auto trusted = SiteWith(MakeCertificate(Leaf("DNS:localhost"), &authority));
  const auto strangers = SiteWith(MakeCertificate(Leaf("DNS:localhost"), &stranger));
  const auto selfSigned = SiteWith(MakeCertificate(Leaf("DNS:localhost")));
  for (const auto* site : {trusted.get(), strangers.get(), selfSigned.get()})
    ASSERT_NE(site->HttpsPort(), 0);

  EXPECT_EQ(Fetch(*trusted, "localhost"), "verified");
  EXPECT_EQ(Post(*trusted, "localhost"), "verified");
  // The certificate names localhost only.
  EXPECT_EQ(Fetch(*trusted, "127.0.0.1"), "");
  EXPECT_EQ(Post(*trusted, "127.0.0.1"), "");
  EXPECT_EQ(Fetch(*strangers, "localhost"), "");
  EXPECT_EQ(Post(*strangers, "localhost"), "");
  EXPECT_EQ(Fetch(*selfSigned, "localhost"), "");
  EXPECT_EQ(Post(*selfSigned, "localhost"), "");

  EXPECT_EQ(trusted->Requests().size(), 2u);
  EXPECT_TRUE(strangers->Requests().empty());
  EXPECT_TRUE(selfSigned->Requests().empty());
}

}  // namespace
}  // namespace quorvane::test_support
