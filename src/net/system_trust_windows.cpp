#include "net/system_trust.h"

namespace quorvane::net {

// libcurl verifies with OpenSSL here, which knows no Windows store of its own: the native-CA
// option loads the roots the user's Windows trusts into the handle's verification. A build of
// libcurl without it answers an error, and the request is then not made at all.
bool TrustSystemStore(CURL* easy) {
  return curl_easy_setopt(easy, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_NATIVE_CA)) ==
         CURLE_OK;
}

}  // namespace quorvane::net
