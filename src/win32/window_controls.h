// The Controls that the workflows see, over the real controls of MainWindow: each call picks
// the control's window and passes the value through the text border. Nothing more.
#pragma once

#include "controls/controls.h"

namespace quorvane::win32 {

class ControlWindows;

class WindowControls final : public Controls {
 public:
  // The controls must outlive this object; MainWindow owns both.
  explicit WindowControls(ControlWindows& windows) : windows_(windows) {}

  // A password box gives the characters typed, not the mask; the log box gives its line breaks
  // back as CR LF.
  Text ReadContent(EditBox box) const override;
  // A single-line box takes the text as it is, whatever its typing limit, with the caret put at
  // its start.
  void WriteContent(EditBox box, const Text& text) override;
  // Disabling the button that has the focus hands the focus to the window itself, rather than
  // letting it wander on to the next control (which could be 编辑框5, whose focus fetches a
  // captcha) or nowhere (where Escape would no longer reach the window).
  void WriteDisabled(Button button, bool disabled) override;
  // A caption too wide for its button is drawn smaller, as at creation.
  void WriteCaption(Button button, const Text& caption) override;
  void WritePicture(quorvane::PictureBox box, const Bytes& picture) override;
  void AppendLog(const Text& line) override;

 private:
  ControlWindows& windows_;
};

}  // namespace quorvane::win32
