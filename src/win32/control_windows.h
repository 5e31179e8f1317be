// The window's fifteen controls, each made once from the layout table and kept under its
// control's enum value, so the window and the Controls adapter reach a control by the same name
// the workflows use. The system destroys the child windows with their parent; this holds the
// way to them and owns the objects behind the log box and the picture boxes.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "controls/controls.h"
#include "layout/window_layout.h"
#include "win32/handles.h"
#include "win32/log_box.h"
#include "win32/picture_box.h"

namespace quorvane::win32 {

// The number a control's notifications carry: 1000 and up, clear of the dialog numbers (IDOK,
// IDCANCEL) that the system sends on its own.
int ControlNumber(ControlId id);
// The control a notification came from; none for a number that is not a control's.
std::optional<ControlId> ControlFromNumber(int number);

class ControlWindows {
 public:
  // Creates every control of kControlPlaces as a child of `window`, in the table's order (the
  // Tab order, and each label right before its edit box), placed for `dpi`, with its caption or
  // initial content and its settings. A left press on 图片框2 calls `onCaptchaPicturePressed`.
  // Empty (IsComplete() false) when the system refuses a control.
  static ControlWindows Create(HWND window, UINT dpi,
                               std::function<void()> onCaptchaPicturePressed);

  bool IsComplete() const;

  // The control's window; for 编辑框1 the log box's.
  HWND Handle(ControlId id) const;
  LogBox& Log() const { return *log_; }
  win32::PictureBox& Picture(quorvane::PictureBox box) const {
    return *pictures_[static_cast<size_t>(box)];
  }
  // The edit box whose window this is, if it is one.
  std::optional<EditBox> EditBoxOf(HWND window) const;

  // Puts every control at its place for `dpi`.
  void Place(UINT dpi) const;
  // Gives every control `font`, which the caller keeps alive; a caption that would not fit its
  // button or label gets a smaller copy of it (FitCaption).
  void SetFont(HFONT font);
  // Fits the button's or label's caption as it is now to the control's width, from the font
  // last given to SetFont.
  void FitCaption(ControlId id);

 private:
  std::array<HWND, kControlPlaces.size()> handles_{};
  HFONT font_ = nullptr;
  // The smaller fonts that fitted captions need, per control; they live as long as the controls
  // that show them, or until the next fit.
  std::array<UniqueFont, kControlPlaces.size()> fittedFonts_;
  std::unique_ptr<LogBox> log_;
  std::array<std::unique_ptr<win32::PictureBox>, 2> pictures_;
};

}  // namespace quorvane::win32
