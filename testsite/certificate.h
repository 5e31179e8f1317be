// Certificates made in memory for the stand-in site: by default one self-signed certificate for
// 127.0.0.1 and localhost, and for the tests of certificate checking, authorities and the
// certificates they issue.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include <openssl/evp.h>
#include <openssl/x509.h>

namespace quorvane::testsite {

struct X509Free {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct Certificate {
  std::unique_ptr<X509, X509Free> certificate;
  std::unique_ptr<EVP_PKEY, PkeyFree> key;
  std::string pem;
};

struct CertificateRecipe {
  std::string commonName = "localhost";
  // The subject alternative names, in OpenSSL's notation.
  std::string names = "IP:127.0.0.1,DNS:localhost";
  // Whether it may issue certificates, and so serve as a trust anchor.
  bool authority = true;
  // Valid from this long before now until this long after now.
  std::chrono::seconds validBefore{3600};
  std::chrono::seconds validAfter{30L * 24 * 3600};
};

// A P-256 key and a certificate made to the recipe, signed by `issuer`, or by its own key when
// `issuer` is null. Empty pointers and an empty PEM when OpenSSL fails.
Certificate MakeCertificate(const CertificateRecipe& recipe, const Certificate* issuer = nullptr);

// The site's own: a self-signed authority for 127.0.0.1 and localhost, valid from an hour ago
// for 30 days, which a client told to trust it accepts as its own anchor.
inline Certificate MakeSelfSignedCertificate() { return MakeCertificate(CertificateRecipe{}); }

}  // namespace quorvane::testsite
