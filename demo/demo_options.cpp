/*
 * Reads the demo's arguments into DemoOptions and derives the captcha seed and the window title
 * from them.
 */
#include "demo_options.h"

#include <cstring>
#include <random>

namespace quorvane::demo {
namespace {

constexpr uint64_t kTourSeed = 1219760;

}  // namespace

DemoOptions ReadDemoOptions(int argc, char* argv[]) {
  DemoOptions options;
  for (int i = 1; i < argc; ++i) {
    // A final "--tour" with no directory after it falls to the else and marks the options invalid.
    if (std::strcmp(argv[i], "--tour") == 0 && i + 1 < argc) {
      options.tourDirectory = argv[++i];
    } else {
      options.valid = false;
    }
  }
  return options;
}

uint64_t SiteSeed(const DemoOptions& options) {
  // random_device gives a new seed on each run.
  return options.tourDirectory ? kTourSeed : std::random_device{}();
}

std::string DemoTitle(std::string_view programTitle, std::string_view captcha) {
  std::string title = std::string(programTitle) + " — demo site";
  if (!captcha.empty()) title += ", captcha: " + std::string(captcha);
  return title;
}

}  // namespace quorvane::demo
