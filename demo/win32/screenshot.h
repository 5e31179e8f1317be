// A window photographed from the screen into a PNG file.
#pragma once

#include <windows.h>

#include <filesystem>

namespace quorvane::demo {

// The window's outer rectangle as the screen shows it, opaque. False when the window has no
// area, the pixels cannot be had or the file cannot be written.
bool SaveScreenshot(HWND window, const std::filesystem::path& file);

}  // namespace quorvane::demo
