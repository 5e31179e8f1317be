// Where the shipped program's certificate trust comes from, one file per platform.
#pragma once

#include <curl/curl.h>

namespace quorvane::net {

// Makes the handle verify servers against the certificates the user's system trusts. False when
// this libcurl cannot do that, so that no request goes out unverified.
bool TrustSystemStore(CURL* easy);

}  // namespace quorvane::net
