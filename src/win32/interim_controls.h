// FIXME: stand-ins for the log box and the picture boxes with the interface the window expects
// of them, until the real controls are merged: a plain multi-line edit control that appends by
// rewriting, and a box that only fills its background and reports a left press.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "text/text.h"
#include "win32/handles.h"

namespace quorvane::win32 {

class LogBox {
 public:
  static std::unique_ptr<LogBox> Create(HWND parent, int controlId, const RECT& place);
  LogBox(const LogBox&) = delete;
  LogBox& operator=(const LogBox&) = delete;

  HWND hwnd() const { return window_; }
  void SetFont(HFONT font);
  void Place(const RECT& place);
  Text Read() const;
  void Write(const Text& text);
  void Append(const Text& line);

 private:
  explicit LogBox(HWND window) : window_(window) {}
  HWND window_;
};

class PictureBox {
 public:
  static std::unique_ptr<PictureBox> Create(HWND parent, int controlId, const RECT& place,
                                            std::function<void()> onLeftPress);
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  HWND hwnd() const { return window_; }
  void Place(const RECT& place);
  void Show(const Bytes& picture);

 private:
  explicit PictureBox(std::function<void()> onLeftPress) : onLeftPress_(std::move(onLeftPress)) {}
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::function<void()> onLeftPress_;
  Bytes picture_;
};

}  // namespace quorvane::win32
