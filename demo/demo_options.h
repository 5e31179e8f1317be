// The demo program's command line and the start-up choices that follow from it, the same for
// both windows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quorvane::demo {

inline constexpr std::string_view kDemoUsage =
    "usage: quorvane-demo [--tour <screenshot directory>]\n";

struct DemoOptions {
  std::optional<std::filesystem::path> tourDirectory;
  bool valid = true;
};

// Reads "--tour <directory>"; anything else, or "--tour" without a directory, makes the
// options invalid. The toolkit's own switches must be taken out of argv before.
DemoOptions ReadDemoOptions(int argc, char* argv[]);

// The seed of the demo site's captchas: fixed for the tour, so that its screenshots are the
// same on every run, and fresh for a user.
uint64_t SiteSeed(const DemoOptions& options);

// The window's title in the demo (UTF-8): the program's own title, marked as talking to the
// demo site, and the captcha last shown, if any.
std::string DemoTitle(std::string_view programTitle, std::string_view captcha);

}  // namespace quorvane::demo
