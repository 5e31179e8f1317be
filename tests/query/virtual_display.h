// An X server of the test's own (Xvfb), on a display it picks itself; gone with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace quorvane::query_test {

class VirtualDisplay {
 public:
  VirtualDisplay();
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":<n>", or empty when none could be started (Xvfb is not installed).
  const std::string& name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace quorvane::query_test
