#include "screenshot.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "dib_canvas.h"

namespace quorvane::demo {

bool SaveScreenshot(HWND window, const std::filesystem::path& file) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return false;
  const DibCanvas canvas(width, height);
  if (!canvas.ok()) return false;
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.dc(), 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  // Read before the screen's context goes, as GDI may still hold the copy back.
  const unsigned char* first = canvas.Pixels();
  std::vector<unsigned char> pixels(first, first + static_cast<size_t>(4) * width * height);
  ReleaseDC(nullptr, screen);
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
