// The demo's scripted tour on the Win32 window: the shared script played with the messages
// another program would send the controls, each step printed as what it added to the log box,
// with a screenshot per step.
#pragma once

#include <filesystem>
#include <ostream>

namespace quorvane::win32 {
class MainWindow;
}

namespace quorvane::demo {

class DemoSite;

// RunTour of demo/tour_script.h on the shown window.
int RunTour(win32::MainWindow& window, const DemoSite& site,
            const std::filesystem::path& screenshotDir, std::ostream& out);

}  // namespace quorvane::demo
