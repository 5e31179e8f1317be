// FIXME: a stand-in for the picture boxes with the interface the window expects of them, until
// the real one is merged: a box that only fills its background and reports a left press.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "text/text.h"
#include "win32/handles.h"

namespace quorvane::win32 {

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
