#include "screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace quorvane::demo {

bool SaveScreenshot(HWND window, const std::filesystem::path& file) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<unsigned char> pixels;
  if (bitmap != nullptr) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, previous);
    GdiFlush();
    const auto* first = static_cast<const unsigned char*>(bits);
    pixels.assign(first, first + static_cast<size_t>(4) * width * height);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  if (pixels.empty()) return false;
  // The screen leaves the fourth byte undefined; the picture is opaque.
  for (size_t at = 3; at < pixels.size(); at += 4)
    pixels[at] = 255;

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  FILE* out = _wfopen(file.wstring().c_str(), L"wb");
  if (out == nullptr) return false;
  bool written = png_image_write_to_stdio(&image, out, 0, pixels.data(), 4 * width, nullptr) != 0;
  return std::fclose(out) == 0 && written;
}

}  // namespace quorvane::demo
