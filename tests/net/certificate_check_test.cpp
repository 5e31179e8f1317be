// Both routines verify the server's certificate chain and name in every configuration: the
// shipped one, which trusts the system's store, and the testing one, which trusts one given
// authority. Each row serves a certificate made for it and says whether the request may go
// through; a refused handshake leaves the site without a single request.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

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

// Two authorities of the run: the one a test trusts, and one nobody trusts.
struct Authorities {
  // Both authorities are made once, on the first call to TestAuthorities, and every row then signs
  // or checks against the same pair for the whole run.
  Certificate trusted = MakeCertificate(Authority("Quorvane trusted test authority"));
  Certificate unknown = MakeCertificate(Authority("Quorvane unknown test authority"));

  static CertificateRecipe Authority(std::string commonName) {
    CertificateRecipe recipe;
    recipe.commonName = std::move(commonName);
    recipe.names = "";
    return recipe;
  }
};

const Authorities& TestAuthorities() {
  // A function-local static is built on first use, so a failure to make an authority shows up in
  // the first row's SetUp asserts rather than before any test starts.
  static const Authorities authorities;
  return authorities;
}

CertificateRecipe Leaf(std::string names) {
  CertificateRecipe recipe;
  recipe.names = std::move(names);
  recipe.authority = false;
  return recipe;
}

enum class Trust { kSystemStore, kTrustedAuthority };
enum class Issuer { kTrustedAuthority, kUnknownAuthority, kItself };

struct CertificateCase {
  const char* name;
  Issuer issuer;
  CertificateRecipe recipe;
  Trust trust;
  const char* host;  // "localhost" or "127.0.0.1"
  bool accepted;
};

// The row's name, for CTest's list and a failing run's report.
void PrintTo(const CertificateCase& c, std::ostream* out) { *out << c.name; }

// The row's name becomes the test's suffix, so every name in kCases must hold only letters, digits
// and underscores, and no two rows may share one.
std::string PrintCase(const testing::TestParamInfo<CertificateCase>& info) {
  return info.param.name;
}

// Only the first two rows pass: a leaf from the trusted authority, trusted by the client, whose
// name kind matches the host: DNS for localhost, IP for 127.0.0.1. AddressAsAName shows that the
// mismatch alone refuses the connection.
const CertificateCase kCases[] = {
    {"TrustedAuthorityByName", Issuer::kTrustedAuthority, Leaf("DNS:localhost"),
     Trust::kTrustedAuthority, "localhost", true},
    {"TrustedAuthorityByAddress", Issuer::kTrustedAuthority, Leaf("IP:127.0.0.1"),
     Trust::kTrustedAuthority, "127.0.0.1", true},
    {"UnknownIssuer", Issuer::kUnknownAuthority, Leaf("DNS:localhost"), Trust::kTrustedAuthority,
     "localhost", false},
    {"UnknownIssuerAgainstTheSystemStore", Issuer::kUnknownAuthority, Leaf("DNS:localhost"),
     Trust::kSystemStore, "localhost", false},
    {"SelfSignedAgainstTheSystemStore", Issuer::kItself, Leaf("DNS:localhost"), Trust::kSystemStore,
     "localhost", false},
    {"SelfSignedAmongTrustedOnes", Issuer::kItself, Leaf("DNS:localhost"), Trust::kTrustedAuthority,
     "localhost", false},
    {"OtherHostName", Issuer::kTrustedAuthority,
     [] {
       // The common name is changed too, so neither the listed names nor the common name can match
       // localhost.
       CertificateRecipe recipe = Leaf("DNS:other.example");
       recipe.commonName = "other.example";
       return recipe;
     }(),
     Trust::kTrustedAuthority, "localhost", false},
    {"AddressAsAName", Issuer::kTrustedAuthority, Leaf("DNS:127.0.0.1"), Trust::kTrustedAuthority,
     "127.0.0.1", false},
    {"Expired", Issuer::kTrustedAuthority,
     [] {
       // These offsets are the NotYetValid row's with places and signs traded. The name, issuer
       // and host are those of TrustedAuthorityByName, so only the dates can make this row fail.
       CertificateRecipe recipe = Leaf("DNS:localhost");
       recipe.validBefore = 48h;
       recipe.validAfter = -24h;
       return recipe;
     }(),
     Trust::kTrustedAuthority, "localhost", false},
    {"NotYetValid", Issuer::kTrustedAuthority,
     [] {
       CertificateRecipe recipe = Leaf("DNS:localhost");
       recipe.validBefore = -24h;
       recipe.validAfter = 48h;
       return recipe;
     }(),
     Trust::kTrustedAuthority, "localhost", false},
};

class CertificateCheck : public testing::TestWithParam<CertificateCase> {
 protected:
  void SetUp() override {
    const Authorities& authorities = TestAuthorities();
    ASSERT_FALSE(authorities.trusted.pem.empty());
    ASSERT_FALSE(authorities.unknown.pem.empty());
    const CertificateCase& c = GetParam();
    // kItself maps to a null issuer, which is the case the rows call self-signed.
    const Certificate* issuer = c.issuer == Issuer::kTrustedAuthority   ? &authorities.trusted
                                : c.issuer == Issuer::kUnknownAuthority ? &authorities.unknown
                                                                        : nullptr;
    Certificate served = MakeCertificate(c.recipe, issuer);
    ASSERT_FALSE(served.pem.empty());
    site = std::make_unique<testsite::StandInSite>(std::move(served));
    // An ASSERT in SetUp skips the test body, so a site with a zero port fails here rather than
    // passing as a refused handshake.
    ASSERT_NE(site->HttpsPort(), 0);
    site->Route("GET", "/page", Verified());
    site->Route("POST", "/login", Verified());
    // Rows that trust the system store hand over no authority, so none of the test authorities
    // made here can vouch for the served certificate.
    TrustOnlyCertificateForTesting(c.trust == Trust::kTrustedAuthority ? authorities.trusted.pem
                                                                       : "");
    // Bounded timeouts make a refused or stalled handshake end the row instead of hanging the run.
    SetTimeoutsForTesting(5000ms, 5000ms);
  }
  void TearDown() override {
    // TearDown sets both testing hooks to the same values after every row, whichever trust that
    // row used, so one row's settings never carry into the next.
    SetTimeoutsForTesting(0ms, 0ms);
    TrustOnlyCertificateForTesting("");
  }

  Text Address(const std::string& path) const {
    return Text(std::string("https://") + GetParam().host + ":" +
                std::to_string(site->HttpsPort()) + path);
  }

  std::unique_ptr<testsite::StandInSite> site;
};

TEST_P(CertificateCheck, FetchUrl) {
  const std::string body = FetchUrl(Address("/page")).str();
  EXPECT_EQ(body, GetParam().accepted ? "verified" : "");
  // A refused row must leave the site with zero recorded requests, which shows the refusal came
  // during the handshake and not after a request had been sent.
  EXPECT_EQ(site->Requests().size(), GetParam().accepted ? 1u : 0u);
}

TEST_P(CertificateCheck, WebRequest) {
  Text method("POST");
  const std::string body =
      WebRequest(Address("/login"), &method, nullptr, nullptr, Text("pwd=secret")).str();
  EXPECT_EQ(body, GetParam().accepted ? "verified" : "");
  EXPECT_EQ(site->Requests().size(), GetParam().accepted ? 1u : 0u);
}

// Every row runs under both tests, giving two results per certificate, one for each routine.
INSTANTIATE_TEST_SUITE_P(Certificates, CertificateCheck, testing::ValuesIn(kCases), PrintCase);

}  // namespace
}  // namespace quorvane::test_support
