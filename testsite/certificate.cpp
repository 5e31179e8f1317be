/*
 * Builds an X.509 certificate in memory from a recipe: a fresh P-256 key, a random serial, a
 * validity window around now, a subject, and extensions written in OpenSSL's configuration
 * notation. It is signed by the issuer's key, or by its own key when there is no issuer, and
 * returned with its PEM text. On any failure the result keeps null pointers and an empty PEM,
 * because the key and certificate are moved into it only at the very end.
 */
#include "testsite/certificate.h"

#include <cstdint>

#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace quorvane::testsite {
namespace {

struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct ExtensionFree {
  void operator()(X509_EXTENSION* extension) const { X509_EXTENSION_free(extension); }
};

bool AddExtension(X509V3_CTX* context, X509* certificate, int nid, const char* value) {
  std::unique_ptr<X509_EXTENSION, ExtensionFree> extension(
      X509V3_EXT_conf_nid(nullptr, context, nid, value));
  // Only an extension that was built and added counts as success; the unique_ptr frees the built
  // extension either way.
  return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

std::string ToPem(X509* certificate) {
  std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
  if (!bio || PEM_write_bio_X509(bio.get(), certificate) != 1) return {};
  char* data = nullptr;
  // BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied out before the BIO
  // is freed.
  long size = BIO_get_mem_data(bio.get(), &data);
  return size > 0 ? std::string(data, static_cast<size_t>(size)) : std::string();
}

}  // namespace

Certificate MakeCertificate(const CertificateRecipe& recipe, const Certificate* issuer) {
  Certificate made;
  std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
  std::unique_ptr<X509, X509Free> certificate(X509_new());
  if (!key || !certificate) return made;
  // An issuer without both its certificate and its key cannot sign, so nothing is made.
  if (issuer != nullptr && (!issuer->certificate || !issuer->key)) return made;
  X509* const issuerCertificate = issuer != nullptr ? issuer->certificate.get() : nullptr;
  EVP_PKEY* const signingKey = issuer != nullptr ? issuer->key.get() : key.get();

  X509* x = certificate.get();
  // A random serial keeps two certificates of one run from looking like the same one.
  uint64_t serial = 0;
  RAND_bytes(reinterpret_cast<unsigned char*>(&serial), sizeof serial);
  // Dropping the top bit keeps the serial below 2^63.
  serial >>= 1;
  // Version value 2 means X.509 v3, which extensions need; with the defaults the window runs from
  // 3600 seconds before now to 30 days after.
  if (X509_set_version(x, 2) != 1 ||
      ASN1_INTEGER_set_uint64(X509_get_serialNumber(x), serial) != 1 ||
      !X509_gmtime_adj(X509_getm_notBefore(x), -static_cast<long>(recipe.validBefore.count())) ||
      !X509_gmtime_adj(X509_getm_notAfter(x), static_cast<long>(recipe.validAfter.count())) ||
      X509_set_pubkey(x, key.get()) != 1) {
    return made;
  }
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Quorvane stand-in site"), -1,
                             -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(recipe.commonName.c_str()), -1,
                             -1, 0);
  // Without an issuer, issuer and subject are the same name, which makes the certificate
  // self-signed.
  X509_set_issuer_name(
      x, issuerCertificate != nullptr ? X509_get_subject_name(issuerCertificate) : name);

  // CA:TRUE lets a self-signed certificate be its own trust anchor when a client is told to
  // trust it; a leaf without it is refused even then.
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  // The issuer certificate in the context supplies the authority key identifier; x supplies the
  // subject key hash.
  X509V3_set_ctx(&context, issuerCertificate != nullptr ? issuerCertificate : x, x, nullptr,
                 nullptr, 0);
  const bool extended = AddExtension(&context, x, NID_basic_constraints,
                                     recipe.authority ? "critical,CA:TRUE" : "critical,CA:FALSE") &&
                        AddExtension(&context, x, NID_key_usage,
                                     recipe.authority ? "critical,digitalSignature,keyCertSign"
                                                      : "critical,digitalSignature") &&
                        AddExtension(&context, x, NID_ext_key_usage, "serverAuth") &&
                        AddExtension(&context, x, NID_subject_key_identifier, "hash") &&
                        (issuerCertificate == nullptr ||
                         AddExtension(&context, x, NID_authority_key_identifier, "keyid:always")) &&
                        (recipe.names.empty() ||
                         AddExtension(&context, x, NID_subject_alt_name, recipe.names.c_str()));
  if (!extended || X509_sign(x, signingKey, EVP_sha256()) == 0) return made;

  made.pem = ToPem(x);
  if (made.pem.empty()) return made;
  // The key and certificate are handed over only after the PEM exists, so a caller never gets a
  // partial result.
  made.certificate = std::move(certificate);
  made.key = std::move(key);
  return made;
}

}  // namespace quorvane::testsite
