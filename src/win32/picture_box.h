// A borderless picture box: the button-face colour with the written picture drawn at its own
// size from the top-left corner, one picture pixel to one screen pixel, never scaled, cut off
// at the box's edges. An animated GIF plays by a timer on the window's thread.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "picture/rendered_frames.h"
#include "text/text.h"

namespace quorvane::win32 {

class PictureBox {
 public:
  // The box as a child of `parent` at `place` (client pixels of the parent); `onLeftPress`
  // runs when the left mouse button goes down over it (it may be empty). nullptr when the
  // system refuses the window.
  static std::unique_ptr<PictureBox> Create(HWND parent, int controlId, const RECT& place,
                                            std::function<void()> onLeftPress);
  // Destroys the window, and so its timer, unless its parent has already done so.
  ~PictureBox();
  PictureBox(const PictureBox&) = delete;
  PictureBox& operator=(const PictureBox&) = delete;

  HWND hwnd() const { return window_; }

  // A copy of the bytes becomes the box's picture, decoded once here. Empty or unreadable
  // bytes leave only the background; the old picture is gone in every case, and an animation
  // that was playing stops.
  void Show(const Bytes& picture);
  // Moves the box (parent client pixels); a box that grows shows more of the picture.
  void Place(const RECT& place);

  // The bytes last written, as they were given.
  const Bytes& PictureData() const { return data_; }
  // Whether frames are being changed now: a GIF of several frames.
  bool IsAnimating() const { return frames_.size() > 1; }

 private:
  explicit PictureBox(std::function<void()> onLeftPress);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

  // Decodes data_ into frames_ for the box's current size and background, and starts playing.
  void Render();
  void ScheduleNextFrame();
  void PaintTo(HDC dc) const;

  HWND window_ = nullptr;
  std::function<void()> onLeftPress_;
  Bytes data_;
  std::vector<RenderedFrame> frames_;
  size_t current_ = 0;
  SIZE renderedSize_{};
};

}  // namespace quorvane::win32
