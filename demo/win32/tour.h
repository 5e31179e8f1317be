// The demo's scripted tour on the Win32 window: the same steps as the Qt demo's, each printed
// as what it added to the log box, with a screenshot per step.
#pragma once

#include <filesystem>
#include <ostream>

namespace quorvane::win32 {
class MainWindow;
}

namespace quorvane::demo {

class DemoSite;

// Plays the tour on the shown window; 0 when every step ran and every screenshot was written.
int RunTour(win32::MainWindow& window, const DemoSite& site,
            const std::filesystem::path& screenshotDir, std::ostream& out);

}  // namespace quorvane::demo
