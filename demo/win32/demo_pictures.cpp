// The demo's pictures on Windows, drawn with GDI into a top-down 32-bit DIB and encoded with
// libpng and libjpeg: the Windows build has no Qt. They show what the Qt ones show, in simpler
// strokes; nothing the program logs depends on their pixels.
#include "demo/demo_pictures.h"

#include <jpeglib.h>
#include <png.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "dib_canvas.h"
#include "win32/wide_text.h"

namespace quorvane::demo {
namespace {

// DrawCaptcha shares the captcha's width, less 12 pixels, among the code's characters.
constexpr int kCoverWidth = 320;
constexpr int kCoverHeight = 180;
constexpr int kCaptchaWidth = 112;
constexpr int kCaptchaHeight = 40;

// The demo's drawing on a DibCanvas: filled rectangles and text in the Chinese font.
class Canvas {
 public:
  // Callers check ok() before drawing, because a bitmap that could not be made leaves no pixels.
  Canvas(int width, int height) : pixels_(width, height) {}

  bool ok() const { return pixels_.ok(); }
  HDC dc() const { return pixels_.dc(); }

  // FillRect leaves the right and bottom edges out, so exactly width by height pixels are covered,
  // from x to x + width - 1. Each call makes and deletes its own brush.
  void Fill(int x, int y, int width, int height, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    RECT rect{x, y, x + width, y + height};
    FillRect(dc(), &rect, brush);
    DeleteObject(brush);
  }
  void Text(const std::string& utf8, RECT rect, int pixelSize, bool bold, COLORREF colour,
            UINT format, int angleTenths = 0) {
    // A negative height asks for the character height in pixels. Escapement and orientation both
    // take angleTenths, so the line and each glyph turn together: 450 would be 45 degrees.
    HFONT font =
        CreateFontW(-pixelSize, 0, angleTenths, angleTenths, bold ? FW_BOLD : FW_NORMAL, FALSE,
                    FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    ANTIALIASED_QUALITY, DEFAULT_PITCH, L"WenQuanYi Micro Hei");
    // The font is selected only for this call, and the previous one goes back before the font is
    // deleted, since GDI objects must not be deleted while selected.
    HGDIOBJ old = SelectObject(dc(), font);
    SetBkMode(dc(), TRANSPARENT);
    SetTextColor(dc(), colour);
    std::wstring wide = win32::WideFromUtf8(utf8);
    // DT_NOPREFIX keeps an ampersand in a title from being taken as a mnemonic and dropped.
    DrawTextW(dc(), wide.c_str(), static_cast<int>(wide.size()), &rect, format | DT_NOPREFIX);
    SelectObject(dc(), old);
    DeleteObject(font);
  }

  // Rows of R, G, B bytes.
  std::vector<unsigned char> Rgb() const {
    std::vector<unsigned char> rgb;
    rgb.reserve(static_cast<size_t>(3 * width() * height()));
    const unsigned char* bgrx = pixels_.Pixels();
    // Each pixel is blue, green, red and an unused byte, so pixel 1's red is byte 6, green byte 5,
    // blue byte 4.
    for (int i = 0; i < width() * height(); ++i) {
      rgb.push_back(bgrx[4 * i + 2]);
      rgb.push_back(bgrx[4 * i + 1]);
      rgb.push_back(bgrx[4 * i]);
    }
    return rgb;
  }
  int width() const { return pixels_.width(); }
  int height() const { return pixels_.height(); }

 private:
  DibCanvas pixels_;
};

std::string EncodePng(Canvas& canvas) {
  std::vector<unsigned char> rgb = canvas.Rgb();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(canvas.width());
  image.height = static_cast<png_uint_32>(canvas.height());
  image.format = PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // The first call, with no buffer, only reports the size needed; the second writes into a string
  // of that size. Stride 0 means packed rows of width × 3 bytes, as Rgb gives.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::string file(size, '\0');
  if (!png_image_write_to_memory(&image, file.data(), &size, 0, rgb.data(), 0, nullptr)) {
    return {};
  }
  file.resize(size);
  return file;
}

std::string EncodeJpeg(Canvas& canvas, int quality) {
  std::vector<unsigned char> rgb = canvas.Rgb();
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates and grows the buffer itself; after jpeg_finish_compress, buffer and size
  // hold the whole file, which is copied out and then freed.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(canvas.width());
  info.image_height = static_cast<JDIMENSION>(canvas.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Must follow in_color_space, which jpeg_set_defaults reads to choose the output colour space.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Row 2 of the 320-wide cover starts at byte 2 × 3 × 320 = 1920.
    JSAMPROW row = rgb.data() + static_cast<size_t>(info.next_scanline) * 3 * canvas.width();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string file(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return file;
}

}  // namespace

std::string DrawCover(const SampleVideo& video) {
  Canvas canvas(kCoverWidth, kCoverHeight);
  if (!canvas.ok()) return {};
  // An evening sky in bands, a sun and buildings of fixed heights, as the Qt cover has.
  for (int y = 0; y < kCoverHeight; y += 6) {
    // Thirty bands of 6 rows; t runs from 0 at the top to 246 at y = 174, taking red from 0xff
    // down to 0x84.
    int t = y * 255 / kCoverHeight;
    canvas.Fill(0, y, kCoverWidth, 6, RGB(0xff - t / 2, 0x9a + t / 5, 0x62 + t / 3));
  }
  canvas.Fill(222, 56, 28, 28, RGB(0xff, 0xf3, 0xc4));
  // Ten buildings 30 pixels wide on a 32-pixel pitch; the last starts at x = 288 and ends at 318.
  constexpr int kHeights[] = {62, 90, 48, 110, 75, 58, 96, 40, 84, 66};
  int x = 0;
  for (int height : kHeights) {
    canvas.Fill(x, kCoverHeight - height, 30, height, RGB(0x2e, 0x27, 0x4a));
    // Window rows start 8 below the roof, every 14 pixels, stopping 10 above the ground: the
    // 40-high building gets rows at 148 and 162.
    for (int wy = kCoverHeight - height + 8; wy < kCoverHeight - 10; wy += 14) {
      canvas.Fill(x + 7, wy, 5, 6, RGB(0xff, 0xe0, 0x8a));
      canvas.Fill(x + 18, wy, 5, 6, RGB(0xff, 0xe0, 0x8a));
    }
    x += 32;
  }
  // Drawn after the sun and buildings so the title band covers them.
  canvas.Fill(0, 12, kCoverWidth, 40, RGB(0x40, 0x30, 0x38));
  canvas.Text(std::string(video.title), {12, 12, kCoverWidth - 12, 52}, 20, true,
              RGB(0xff, 0xff, 0xff), DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  canvas.Fill(12, 60, 96, 24, RGB(0xfb, 0x72, 0x99));
  canvas.Text("AV" + std::string(video.av), {12, 60, 108, 84}, 14, true, RGB(0xff, 0xff, 0xff),
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  canvas.Text("Quorvane demo", {0, kCoverHeight - 18, kCoverWidth - 6, kCoverHeight - 2}, 11, false,
              RGB(0xff, 0xff, 0xff), DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  // Any format other than Png gives a JPEG at quality 90.
  return video.cover == CoverFormat::Png ? EncodePng(canvas) : EncodeJpeg(canvas, 90);
}

std::string DrawCaptcha(std::string_view code, uint32_t seed) {
  Canvas canvas(kCaptchaWidth, kCaptchaHeight);
  if (!canvas.ok()) return {};
  // Every random value is drawn in a fixed order, so one seed gives one picture; moving a draw
  // changes all that follow.
  std::mt19937 random(seed);
  // The range is half-open: between(0, 256) gives 0 to 255.
  auto between = [&random](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi - 1)(random);
  };
  canvas.Fill(0, 0, kCaptchaWidth, kCaptchaHeight, RGB(0xf4, 0xf1, 0xe8));
  for (int line = 0; line < 6; ++line) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(between(120, 220), between(120, 220), between(120, 220)));
    HGDIOBJ old = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), between(0, kCaptchaWidth), between(0, kCaptchaHeight), nullptr);
    LineTo(canvas.dc(), between(0, kCaptchaWidth), between(0, kCaptchaHeight));
    SelectObject(canvas.dc(), old);
    DeleteObject(pen);
  }
  // With 4 characters step is 25 and the cells start at 8, 33, 58 and 83; the empty case avoids
  // dividing by zero.
  const int step = (kCaptchaWidth - 12) / static_cast<int>(code.empty() ? 1 : code.size());
  for (size_t i = 0; i < code.size(); ++i) {
    int left = 8 + static_cast<int>(i) * step;
    // One call per character gives each its own colour and a tilt of up to 18 degrees either way.
    canvas.Text(std::string(1, code[i]), {left, 0, left + step, kCaptchaHeight}, 26, true,
                RGB(between(20, 90), between(20, 90), between(60, 140)),
                DT_CENTER | DT_VCENTER | DT_SINGLELINE, between(-180, 181));
  }
  // The dots come last, so they speckle the characters too.
  for (int dot = 0; dot < 60; ++dot) {
    canvas.Fill(between(0, kCaptchaWidth), between(0, kCaptchaHeight), 1, 1,
                RGB(between(0, 256), between(0, 256), between(0, 256)));
  }
  return EncodeJpeg(canvas, 92);
}

}  // namespace quorvane::demo
