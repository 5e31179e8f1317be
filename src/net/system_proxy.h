// The proxy the user's system names for an address, one file per platform.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>

namespace quorvane::net {

// Makes the handle reach `url` (an absolute address as it goes to libcurl) the way the system's
// proxy settings say: through the proxy they name for this address, or directly. Asked again
// for every address, redirects included, since a configuration script may answer differently
// for each host. False when the settings name a proxy that cannot be had (a configuration script
// that does not load or fails, or is not had within `waitLimit`): the request is then not made,
// as for a site that cannot be reached. The window is kept alive while a script is waited for.
bool UseSystemProxy(CURL* easy, const std::string& url, std::chrono::milliseconds waitLimit);

}  // namespace quorvane::net
