// The demo's scripted tour, written once for both windows: the steps of the story and the loop
// that plays them, printing what each step added to the log box and taking a screenshot. No
// toolkit here; each window supplies a TourDriver that makes the gestures on its own controls.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

#include "layout/window_layout.h"
#include "text/text.h"

namespace quorvane::demo {

class DemoSite;

struct ButtonState {
  std::string caption;  // UTF-8
  bool enabled = false;
};

// What the tour needs of a window. Every gesture runs its handler, or queues its work, as a
// user's would; LetQueuedWorkLand is called after each step.
class TourDriver {
 public:
  virtual ~TourDriver() = default;

  // false when the window has no such control.
  virtual bool HasControl(ControlId control) const = 0;
  // Brings the window to the state where gestures reach its controls. false, with a message on
  // standard error, when it cannot get there.
  virtual bool PrepareWindow() = 0;
  // Empties the box and puts the text (UTF-8) in, as a user typing over it would.
  virtual void Type(EditBox box, const std::string& text) = 0;
  // A button is clicked, an edit box gets the focus from another control, a picture box gets
  // its press.
  virtual void Click(ControlId control) = 0;
  // The log box's whole text as code-page-936 bytes, a line break as CR LF.
  virtual Text ReadLog() = 0;
  virtual ButtonState ReadButton(Button button) const = 0;
  // Runs the window's queued work (the captcha in the title, repaints) before the picture.
  virtual void LetQueuedWorkLand() = 0;
  // false when the file cannot be written.
  virtual bool SaveScreenshot(const std::filesystem::path& file) = 0;
  // How an error message names a file: each demo keeps the words it has always printed.
  virtual std::string PathInMessage(const std::filesystem::path& path) const;
};

// Queries every sample video, fetches captchas, tries each login outcome, logs in and out.
// After each step it writes a heading, the lines the step added to the log box (UTF-8, one
// "\n" per line break) and the state of 按钮1 to `out`, and saves a screenshot named after the
// step into `screenshotDir`. 0 when every step ran; 1, with a message on standard error, when a
// control is missing, the window cannot be prepared, the folder cannot be made or a screenshot
// cannot be written.
int RunTour(TourDriver& driver, const DemoSite& site, const std::filesystem::path& screenshotDir,
            std::ostream& out);

}  // namespace quorvane::demo
