// What the Win32 picture box draws, grabbed from the box pixel by pixel under Wine: pictures
// at their own size from the top-left corner and cut off at the box's edges, PNG alpha blended
// over the button face, icons through their mask, GIF transparency as the background, and an
// animated GIF changing frames by its timer.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/picture_fixtures.h"
#include "test_host.h"
#include "win32/handles.h"
#include "win32/picture_box.h"

namespace quorvane::win32 {
namespace {

using test::PumpMessages;
using test::PumpUntil;
using test::TestHost;
namespace fixtures = quorvane::test_support;

uint32_t ButtonFace() {
  const COLORREF c = GetSysColor(COLOR_BTNFACE);
  return uint32_t{GetRValue(c)} << 16 | uint32_t{GetGValue(c)} << 8 | GetBValue(c);
}

// The box's client area as 0xRRGGBB pixels, row by row from the top, as the box paints it.
std::vector<uint32_t> Grab(HWND box) {
  RECT client{};
  GetClientRect(box, &client);
  const int width = client.right;
  const int height = client.bottom;
  WindowDc screen(nullptr);
  UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  std::vector<uint32_t> pixels;
  if (!bitmap) return pixels;
  {
    SelectedObject selected(memory.get(), bitmap.get());
    PrintWindow(box, memory.get(), 0);
    GdiFlush();
    const auto* p = static_cast<const uint32_t*>(bits);
    pixels.assign(p, p + static_cast<size_t>(width) * static_cast<size_t>(height));
  }
  for (uint32_t& pixel : pixels)
    pixel &= 0xFFFFFF;
  return pixels;
}

// 24-bit BMP rows (stored bottom-up) of `colour(x, y)`.
Bytes Bmp24(int width, int height, uint32_t (*colour)(int x, int y)) {
  std::vector<std::vector<uint32_t>> rows;
  for (int y = height - 1; y >= 0; --y) {
    std::vector<uint32_t> row;
    for (int x = 0; x < width; ++x)
      row.push_back(colour(x, y));
    rows.push_back(row);
  }
  fixtures::DibRecipe dib;
  dib.width = width;
  dib.height = height;
  dib.pixels = fixtures::Rows24(rows);
  return fixtures::Bmp(dib);
}

uint32_t Gradient(int x, int y) {
  return static_cast<uint32_t>(x * 20) << 16 | static_cast<uint32_t>(y * 20) << 8 | 77;
}

// A GIF of same-sized frames, each one colour of the table, each staying `delayCs`.
Bytes SolidGif(int width, int height, const std::vector<uint32_t>& colours,
               const std::vector<int>& frameIndices, int delayCs, int transparentIndex = -1) {
  fixtures::GifRecipe gif;
  gif.width = width;
  gif.height = height;
  gif.globalColours = colours;
  for (int index : frameIndices) {
    fixtures::GifFrameRecipe frame;
    frame.width = width;
    frame.height = height;
    frame.indices.assign(static_cast<size_t>(width * height), static_cast<uint8_t>(index));
    frame.delayHundredths = delayCs;
    frame.disposal = 1;
    frame.transparentIndex = transparentIndex;
    gif.frames.push_back(frame);
  }
  return fixtures::Gif(gif);
}

class PictureBoxTest : public ::testing::Test {
 protected:
  // A box of 8 × 6 pixels.
  void SetUp() override {
    box_ = PictureBox::Create(host_.hwnd(), 7, RECT{10, 10, 18, 16}, [this] { ++presses_; });
    ASSERT_NE(box_, nullptr);
    PumpMessages();
  }
  // The expected shot: `picture(x, y)` where the picture reaches, the background elsewhere.
  template <typename F>
  void ExpectShot(int pictureWidth, int pictureHeight, F picture) {
    const std::vector<uint32_t> shot = Grab(box_->hwnd());
    ASSERT_EQ(shot.size(), 48u);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const uint32_t expected =
            x < pictureWidth && y < pictureHeight ? picture(x, y) : ButtonFace();
        EXPECT_EQ(shot[static_cast<size_t>(y * 8 + x)], expected) << "pixel " << x << "," << y;
      }
    }
  }

  TestHost host_{100, 100};
  std::unique_ptr<PictureBox> box_;
  int presses_ = 0;
};

TEST_F(PictureBoxTest, DrawnAtItsOwnSizeFromTheTopLeftAndCutOff) {
  struct Case {
    const char* name;
    int width, height;
  };
  // Larger than the box both ways, smaller both ways, and wider but lower.
  for (const Case& c : {Case{"larger", 12, 10}, Case{"smaller", 3, 2}, Case{"wide", 11, 4}}) {
    SCOPED_TRACE(c.name);
    box_->Show(Bmp24(c.width, c.height, Gradient));
    ExpectShot(c.width, c.height, Gradient);
  }
}

TEST_F(PictureBoxTest, PngAlphaBlendsOverTheButtonFace) {
  fixtures::PngRecipe png;
  png.width = 4;
  png.height = 1;
  const int alphas[] = {0, 1, 128, 255};
  std::string row;
  for (int alpha : alphas)
    row += std::string{char(200), char(100), char(50), static_cast<char>(alpha)};
  png.rows = {row};
  box_->Show(fixtures::Png(png));
  const uint32_t bg = ButtonFace();
  ExpectShot(4, 1, [&](int x, int) {
    const uint32_t a = static_cast<uint32_t>(alphas[x]);
    const auto mix = [a](uint32_t p, uint32_t b) { return (a * p + (255 - a) * b) / 255; };
    return mix(200, bg >> 16) << 16 | mix(100, (bg >> 8) & 0xFF) << 8 | mix(50, bg & 0xFF);
  });
}

TEST_F(PictureBoxTest, IconsShowThroughTheirMask) {
  box_->Show(fixtures::Icon(1, {{32, 16, fixtures::IconDib24(4, 4, 0xC01020, 1, 2)}}));
  ExpectShot(4, 4, [](int x, int y) { return x == 1 && y == 2 ? ButtonFace() : 0xC01020u; });
}

TEST_F(PictureBoxTest, GifTransparencyShowsTheBackground) {
  box_->Show(SolidGif(5, 3, {0x102030, 0x405060}, {1}, 0, 1));
  ExpectShot(5, 3, [](int, int) { return ButtonFace(); });
}

TEST_F(PictureBoxTest, EmptyOrUnreadableBytesLeaveTheBackground) {
  for (const char* bytes : {"", "<html>not a picture</html>", "\x89PNG\r\n\x1A\n broken"}) {
    SCOPED_TRACE(bytes);
    box_->Show(Bmp24(3, 2, Gradient));
    box_->Show(Bytes(bytes));
    EXPECT_FALSE(box_->IsAnimating());
    ExpectShot(0, 0, Gradient);
  }
}

// The frames change by the box's timer on this thread, and a new picture stops them.
TEST_F(PictureBoxTest, AnimatedGifChangesFramesByTheTimer) {
  const uint32_t red = 0xE01010, blue = 0x1010E0;
  box_->Show(SolidGif(4, 4, {red, blue}, {0, 1}, 20));
  EXPECT_TRUE(box_->IsAnimating());
  const auto corner = [this] { return Grab(box_->hwnd()).at(0); };
  EXPECT_EQ(corner(), red);
  EXPECT_TRUE(PumpUntil([&] { return corner() == blue; }));
  EXPECT_TRUE(PumpUntil([&] { return corner() == red; }));
  box_->Show(Bmp24(3, 2, Gradient));
  EXPECT_FALSE(box_->IsAnimating());
  PumpUntil([] { return false; }, std::chrono::milliseconds(500));
  ExpectShot(3, 2, Gradient);
}

TEST_F(PictureBoxTest, LeftPressRunsTheCallback) {
  SendMessageW(box_->hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(box_->hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(2, 2));
  EXPECT_EQ(presses_, 1);
}

}  // namespace
}  // namespace quorvane::win32
