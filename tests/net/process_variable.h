// Sets or removes an environment variable of the test process, on either platform.
#pragma once

#include <cstdlib>

namespace quorvane::test_support {

// A null value removes the variable.
inline void SetProcessVariable(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value != nullptr ? value : "");  // an empty value removes it on Windows
#else
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
#endif
}

}  // namespace quorvane::test_support
