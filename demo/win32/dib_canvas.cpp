/*
 * Builds a memory device context with a top-down 32-bit DIB section selected into it, so GDI
 * drawing lands in bytes the program can read; the destructor undoes each step in reverse.
 */
#include "dib_canvas.h"

namespace quorvane::demo {

DibCanvas::DibCanvas(int width, int height) : width_(width), height_(height) {
  // A zero or negative size leaves every handle null, so ok() is false.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // Negative: the first row is the top one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  dc_ = CreateCompatibleDC(nullptr);
  if (dc_ == nullptr) return;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0);
  if (bitmap_ == nullptr) {
    bits_ = nullptr;
    return;
  }
  // The first bitmap is kept so the destructor can select it back before deleting this one.
  previous_ = SelectObject(dc_, bitmap_);
}

DibCanvas::~DibCanvas() {
  if (previous_ != nullptr) SelectObject(dc_, previous_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

const unsigned char* DibCanvas::Pixels() const {
  // GDI may still hold drawing calls back.
  GdiFlush();
  return static_cast<const unsigned char*>(bits_);
}

}  // namespace quorvane::demo
