// A memory device context over a top-down 32-bit DIB, blue, green, red and one unused byte a
// pixel: what the demo draws its pictures on and what a window is copied into from the screen.
#pragma once

#include <windows.h>

namespace quorvane::demo {

class DibCanvas {
 public:
  // All pixels black. Not ok() where the system had no memory for the bitmap.
  DibCanvas(int width, int height);
  ~DibCanvas();
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  bool ok() const { return bits_ != nullptr; }
  // For drawing on the pixels, or copying into them.
  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The rows, top first, 4 × width() bytes each, with every drawing so far in them; null where
  // not ok().
  const unsigned char* Pixels() const;

 private:
  int width_;
  int height_;
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  void* bits_ = nullptr;
};

}  // namespace quorvane::demo
