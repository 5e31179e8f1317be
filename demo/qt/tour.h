// The scripted tour on the Qt window, for machines without a display and for the test that
// guards the demo: the shared script played by clicking and typing into the window's widgets.
#pragma once

#include <filesystem>
#include <iosfwd>

namespace quorvane {
class MainWindow;
}

namespace quorvane::demo {

class DemoSite;

// RunTour of demo/tour_script.h on the shown window; besides its failures, 1 with a message
// on standard error when the window cannot be activated.
int RunTour(MainWindow& window, const DemoSite& site, const std::filesystem::path& screenshotDir,
            std::ostream& out);

}  // namespace quorvane::demo
