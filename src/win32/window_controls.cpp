/*
 * Implements the workflows' controls over the real windows that ControlWindows holds. Text crosses
 * the UTF-16 border in both directions. 编辑框1 is the exception: it reads and writes through the log
 * object, never through window text.
 */
#include "win32/window_controls.h"

#include <windows.h>

#include <string>

#include "win32/control_windows.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

std::wstring WindowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  // The text may change between the two calls, so the string is cut to the count that
  // GetWindowTextW actually copied.
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), length + 1)));
  return text;
}

}  // namespace

Text WindowControls::ReadContent(EditBox box) const {
  if (box == EditBox::编辑框1) return windows_.Log().Read();
  return FromWide(WindowText(windows_.Handle(box)));
}

void WindowControls::WriteContent(EditBox box, const Text& text) {
  if (box == EditBox::编辑框1) {
    windows_.Log().Write(text);
    return;
  }
  HWND edit = windows_.Handle(box);
  SetWindowTextW(edit, ToWide(text).c_str());
  // An empty selection at 0 puts the caret at the start, and EM_SCROLLCARET scrolls it into view.
  SendMessageW(edit, EM_SETSEL, 0, 0);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void WindowControls::WriteDisabled(Button button, bool disabled) {
  HWND target = windows_.Handle(button);
  // Done before EnableWindow, while the button still holds the focus to hand on.
  if (disabled && GetFocus() == target) SetFocus(GetParent(target));
  EnableWindow(target, disabled ? FALSE : TRUE);
}

void WindowControls::WriteCaption(Button button, const Text& caption) {
  SetWindowTextW(windows_.Handle(button), ToWide(caption).c_str());
  windows_.FitCaption(button);
}

void WindowControls::WritePicture(quorvane::PictureBox box, const Bytes& picture) {
  windows_.Picture(box).Show(picture);
}

void WindowControls::AppendLog(const Text& line) { windows_.Log().Append(line); }

}  // namespace quorvane::win32
