// The exit code a death test sees when the program stops with exit code -1: the low byte on
// POSIX systems, the whole value on Windows.
#pragma once

namespace quorvane::test_support {

#ifdef _WIN32
inline constexpr int kStopExitCode = -1;
#else
inline constexpr int kStopExitCode = 255;
#endif

}  // namespace quorvane::test_support
