// What the picture boxes show, read back from the real widgets pixel by pixel, and the pixel
// rules that turn a decoded picture into what is drawn.
#include <QImage>
#include <QTest>
#include <vector>

#include "picture/picture.h"
#include "qt/picture_render.h"
#include "qt/picture_widget.h"
#include "support/image_bytes.h"
#include "support/picture_fixtures.h"
#include "test_window.h"

using namespace quorvane;
using quorvane::test_support::EncodeImage;
using quorvane::test_support::Shot;
using quorvane::test_support::TestWindow;

namespace {

// Builds a picture of one colour: RGB32 by default, which has no alpha, or ARGB32 where a test
// needs transparency.
QImage Filled(int width, int height, QRgb colour, QImage::Format format = QImage::Format_RGB32) {
  QImage image(width, height, format);
  image.fill(colour);
  return image;
}

// A GIF of same-sized frames, each filled with one index of a four-colour table, with its
// delay in hundredths of a second; each frame stays in place when the next is drawn.
struct GifFrame {
  // The colour-table index that every pixel of the frame gets.
  int index;
  int delayCs;
  // -1 gives the frame no transparent index; rows written as {index, delay} take this default.
  int transparentIndex = -1;
};

Bytes MakeGif(int width, int height, const std::vector<QRgb>& colours,
              const std::vector<GifFrame>& frames) {
  test_support::GifRecipe gif;
  gif.width = width;
  gif.height = height;
  for (QRgb colour : colours)
    gif.globalColours.push_back(colour & 0xFFFFFFu);
  for (const GifFrame& frame : frames) {
    test_support::GifFrameRecipe framePicture;
    framePicture.width = width;
    framePicture.height = height;
    // One index for all width × height pixels, so each frame is a flat colour.
    framePicture.indices.assign(static_cast<size_t>(width * height),
                                static_cast<uint8_t>(frame.index));
    framePicture.delayHundredths = frame.delayCs;
    framePicture.disposal = 1;
    framePicture.transparentIndex = frame.transparentIndex;
    gif.frames.push_back(framePicture);
  }
  return test_support::Gif(gif);
}

// The colour a box shows where no picture is drawn. rgb() is opaque, as are the pixels of a Shot,
// so the two compare directly.
QRgb ButtonFace(QWidget* widget) { return widget->palette().color(QPalette::Button).rgb(); }

// True when every pixel of the shot is the box's background.
bool OnlyBackground(QWidget* box) {
  // Scans row by row and returns false at the first pixel of another colour.
  const QImage shot = Shot(box);
  const QRgb background = ButtonFace(box);
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      if (shot.pixel(x, y) != background) return false;
    }
  }
  return true;
}

}  // namespace

class PictureBoxTest : public QObject {
  Q_OBJECT
 private slots:
  void jpegShowsItsTopLeftUnscaled();
  void smallPictureLeavesABackgroundBand();
  void pngAlphaBlendsWithTheBackground_data();
  void pngAlphaBlendsWithTheBackground();
  void unreadableBytesClearTheBox_data();
  void unreadableBytesClearTheBox();
  void samePictureTwiceShowsOnce();
  void gifTransparencyShowsTheBackground();
  void animatedGifChangesFrameAndStops();
  void pixelRules_data();
  void pixelRules();
  void blendIsExact();
};

void PictureBoxTest::jpegShowsItsTopLeftUnscaled() {
  // Left half red, right half blue, bottom part green: only the red, top-left corner belongs
  // in the 320 × 180 box. A scaled picture would bring blue and green into it.
  QImage cover = Filled(640, 400, qRgb(200, 30, 30));
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (x >= 320)
        cover.setPixel(x, y, qRgb(30, 30, 200));
      else if (y >= 192)
        cover.setPixel(x, y, qRgb(30, 200, 30));
    }
  }
  // The shot is compared with DecodePicture on the same bytes, not with cover, so JPEG loss at
  // quality 95 cannot fail the pixel loop.
  const Bytes jpeg = EncodeImage(cover, "JPG", 95);
  TestWindow t;
  QVERIFY(t.Show());
  t.controls().WritePicture(PictureBox::图片框1, jpeg);

  const std::optional<DecodedPicture> decoded = DecodePicture(jpeg);
  QVERIFY(decoded.has_value());
  // 640 is also the row stride used below to index the decoded pixels.
  QCOMPARE(decoded->width, 640);
  const QImage shot = Shot(t.find<QWidget>("图片框1"));
  QCOMPARE(shot.size(), QSize(320, 180));
  for (int y = 0; y < 180; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Only colour is compared: alpha is forced to 0xFF to match the RGB32 shot. Pixel (x, y)
      // sits at index y × 640 + x.
      const QRgb expected =
          0xFF000000u | (decoded->frames[0].pixels[size_t(y) * 640 + x] & 0xFFFFFF);
      if (shot.pixel(x, y) != expected) {
        QFAIL(qPrintable(QString("pixel %1,%2 differs from the decoded picture").arg(x).arg(y)));
      }
    }
  }
  // The loop compares only against DecodePicture; this ties the result to the source. (310, 170)
  // lies inside the red area, which spans x < 320 and y < 192.
  const QRgb corner = shot.pixel(310, 170);
  QVERIFY(qRed(corner) > 150 && qBlue(corner) < 80 && qGreen(corner) < 80);
}

void PictureBoxTest::smallPictureLeavesABackgroundBand() {
  TestWindow t;
  QVERIFY(t.Show());
  auto* captchaBox = t.find<QWidget>("图片框2");
  const QRgb ink = qRgb(10, 120, 240);
  // BMP is lossless, so the ink colour arrives exactly.
  t.controls().WritePicture(PictureBox::图片框2, EncodeImage(Filled(100, 30, ink), "BMP"));
  const QImage shot = Shot(captchaBox);
  QCOMPARE(shot.size(), QSize(112, 40));
  const QRgb background = ButtonFace(captchaBox);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 112; ++x) {
      // The picture sits unscaled at the top-left; the 12 columns to its right and the 10 rows
      // below it are background.
      const QRgb expected = (x < 100 && y < 30) ? ink : background;
      if (shot.pixel(x, y) != expected) {
        QFAIL(qPrintable(QString("pixel %1,%2 is wrong").arg(x).arg(y)));
      }
    }
  }
}

void PictureBoxTest::pngAlphaBlendsWithTheBackground_data() {
  QTest::addColumn<int>("alpha");
  // The rows cover both ends of the range and 1, the smallest alpha that is not fully transparent.
  QTest::newRow("half transparent") << 128;
  QTest::newRow("opaque") << 255;
  QTest::newRow("transparent") << 0;
  QTest::newRow("almost transparent") << 1;
}

void PictureBoxTest::pngAlphaBlendsWithTheBackground() {
  QFETCH(int, alpha);
  TestWindow t;
  QVERIFY(t.Show());
  auto* box = t.find<QWidget>("图片框2");
  const QRgb pixel = qRgba(250, 7, 99, alpha);
  t.controls().WritePicture(PictureBox::图片框2,
                            EncodeImage(Filled(4, 4, pixel, QImage::Format_ARGB32), "PNG"));
  const QRgb bg = ButtonFace(box);
  // The same integer blend that blendIsExact requires of BlendChannel, rounded down: alpha 255
  // gives the pixel and alpha 0 the background.
  const auto mix = [alpha](int p, int b) { return (alpha * p + (255 - alpha) * b) / 255; };
  const QRgb expected = qRgb(mix(250, qRed(bg)), mix(7, qGreen(bg)), mix(99, qBlue(bg)));
  const QImage shot = Shot(box);
  QCOMPARE(shot.pixel(0, 0), expected);
  QCOMPARE(shot.pixel(3, 3), expected);
  // Column 4 is just past the 4 × 4 picture, so it must be untouched background.
  QCOMPARE(shot.pixel(4, 0), bg);
}

void PictureBoxTest::unreadableBytesClearTheBox_data() {
  QTest::addColumn<QByteArray>("bytes");
  // Each row is something other than a readable picture, from no bytes at all to a valid JPEG cut
  // short.
  QTest::newRow("empty") << QByteArray();
  QTest::newRow("HTML error page")
      << QByteArray("<html><head><title>404 Not Found</title></head><body></body></html>");
  QTest::newRow("shorter than a signature") << QByteArray("\xFF\xD8\xFF", 3);
  const Bytes jpeg = EncodeImage(Filled(64, 64, qRgb(1, 2, 3)), "JPG");
  // The first 40 bytes of a real JPEG: a correct start whose data ends early.
  QTest::newRow("JPEG cut short") << QByteArray(jpeg.view().data(), 40);
  QTest::newRow("zero bytes") << QByteArray(64, '\0');
}

void PictureBoxTest::unreadableBytesClearTheBox() {
  QFETCH(QByteArray, bytes);
  TestWindow t;
  QVERIFY(t.Show());
  auto* box = t.find<QWidget>("图片框1");
  // A black picture goes in first, so the box has something to lose.
  t.controls().WritePicture(PictureBox::图片框1, EncodeImage(Filled(50, 50, qRgb(0, 0, 0)), "BMP"));
  // Without this check, the final check could pass on a box that never drew anything.
  QVERIFY(!OnlyBackground(box));
  t.controls().WritePicture(PictureBox::图片框1,
                            Bytes(bytes.constData(), static_cast<size_t>(bytes.size())));
  // The unreadable bytes must clear the box rather than leave the black picture showing.
  QVERIFY(OnlyBackground(box));
}

void PictureBoxTest::samePictureTwiceShowsOnce() {
  TestWindow t;
  QVERIFY(t.Show());
  auto* box = t.find<QWidget>("图片框2");
  QImage captcha = Filled(90, 30, qRgb(255, 255, 255));
  // One black dot every third column, at row x mod 30, on white: (0, 0) is black and (1, 0) is
  // white.
  for (int x = 0; x < 90; x += 3)
    captcha.setPixel(x, x % 30, qRgb(0, 0, 0));
  const Bytes png = EncodeImage(captcha, "PNG");
  t.controls().WritePicture(PictureBox::图片框2, png);
  const QImage first = Shot(box);
  t.controls().WritePicture(PictureBox::图片框2, png);
  // Writing the same bytes a second time leaves the box exactly as the first write did.
  QCOMPARE(Shot(box), first);
  QCOMPARE(first.pixel(0, 0), qRgb(0, 0, 0));
  QCOMPARE(first.pixel(1, 0), qRgb(255, 255, 255));
}

void PictureBoxTest::gifTransparencyShowsTheBackground() {
  TestWindow t;
  QVERIFY(t.Show());
  auto* box = t.find<QWidget>("图片框2");
  const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                     qRgb(9, 9, 9)};
  // A single frame of index 3 with index 3 transparent: every pixel is transparent, so colour (9,
  // 9, 9) never shows and the box stays background.
  t.controls().WritePicture(PictureBox::图片框2, MakeGif(8, 8, colours, {{3, 0, 3}}));
  QVERIFY(OnlyBackground(box));
  // Then an opaque red frame; (7, 7) is its last pixel, so the new picture has fully replaced the
  // transparent one.
  t.controls().WritePicture(PictureBox::图片框2, MakeGif(8, 8, colours, {{1, 0}}));
  QCOMPARE(Shot(box).pixel(7, 7), qRgb(255, 0, 0));
}

void PictureBoxTest::animatedGifChangesFrameAndStops() {
  TestWindow t;
  QVERIFY(t.Show());
  auto* box = t.find<PictureWidget>("图片框1");
  const std::vector<QRgb> colours = {qRgb(0, 0, 0), qRgb(255, 0, 0), qRgb(0, 255, 0),
                                     qRgb(0, 0, 255)};
  // Red first, then green; the QTRY checks poll, so the test does not depend on exact frame
  // timing.
  t.controls().WritePicture(PictureBox::图片框1, MakeGif(16, 16, colours, {{1, 10}, {2, 10}}));
  QCOMPARE(Shot(box).pixel(0, 0), qRgb(255, 0, 0));
  QVERIFY(box->IsAnimating());
  QTRY_COMPARE(Shot(box).pixel(0, 0), qRgb(0, 255, 0));
  // Back to red: the animation loops instead of stopping on its last frame.
  QTRY_COMPARE(Shot(box).pixel(0, 0), qRgb(255, 0, 0));

  // Hidden, it rests; shown again, it plays on.
  t.window.hide();
  QVERIFY(!box->IsAnimating());
  t.window.show();
  QVERIFY(box->IsAnimating());

  // A new picture ends the animation; so does an empty one.
  t.controls().WritePicture(PictureBox::图片框1, MakeGif(16, 16, colours, {{3, 10}}));
  // A single-frame GIF does not animate; it shows its one blue frame.
  QVERIFY(!box->IsAnimating());
  QCOMPARE(Shot(box).pixel(0, 0), qRgb(0, 0, 255));
  t.controls().WritePicture(PictureBox::图片框1, MakeGif(16, 16, colours, {{1, 10}, {2, 10}}));
  QVERIFY(box->IsAnimating());
  // Empty bytes stop a running animation and leave only background.
  t.controls().WritePicture(PictureBox::图片框1, Bytes());
  QVERIFY(!box->IsAnimating());
  QVERIFY(OnlyBackground(box));
}

// The rules by kind, on hand-made decoded pixels: what a decoder may hand over, drawn over
// the background 0x102030.
void PictureBoxTest::pixelRules_data() {
  // Pixels are 0xAARRGGBB. For PNG half, alpha 0x80 = 128 over 0x102030 gives red (128 × 240 + 127
  // × 16) / 255 = 128; green and blue also come to 128, which gives 0xFF808080.
  QTest::addColumn<int>("kind");
  QTest::addColumn<uint>("pixel");
  QTest::addColumn<int>("mask");  // -1: no mask
  QTest::addColumn<uint>("drawn");
  const auto kind = [](PictureKind k) { return static_cast<int>(k); };
  QTest::newRow("PNG half") << kind(PictureKind::Png) << 0x80F0E0D0u << -1 << 0xFF808080u;
  QTest::newRow("PNG transparent") << kind(PictureKind::Png) << 0x00FFFFFFu << -1 << 0xFF102030u;
  QTest::newRow("PNG opaque") << kind(PictureKind::Png) << 0xFFABCDEFu << -1 << 0xFFABCDEFu;
  // JPEG draws the colour opaque even when the alpha byte is 0.
  QTest::newRow("JPEG ignores alpha")
      << kind(PictureKind::Jpeg) << 0x00ABCDEFu << -1 << 0xFFABCDEFu;
  QTest::newRow("BMP copied") << kind(PictureKind::Bmp) << 0xFF010203u << -1 << 0xFF010203u;
  QTest::newRow("PCX copied") << kind(PictureKind::Pcx) << 0xFF777777u << -1 << 0xFF777777u;
  // For GIF, alpha 0 marks the transparent index and shows the background.
  QTest::newRow("GIF transparent index")
      << kind(PictureKind::Gif) << 0x00ABCDEFu << -1 << 0xFF102030u;
  QTest::newRow("GIF opaque") << kind(PictureKind::Gif) << 0xFFABCDEFu << -1 << 0xFFABCDEFu;
  // For icons the mask comes first: a mask of 1 shows background even under an opaque pixel.
  QTest::newRow("icon masked out") << kind(PictureKind::Ico) << 0xFFABCDEFu << 1 << 0xFF102030u;
  QTest::newRow("icon shown") << kind(PictureKind::Ico) << 0xFFABCDEFu << 0 << 0xFFABCDEFu;
  QTest::newRow("icon with alpha") << kind(PictureKind::Ico) << 0x80F0E0D0u << 0 << 0xFF808080u;
  // With mask 0 and alpha 0 in every pixel, the colour is drawn opaque; when alpha is present, as
  // in the row above, the pixel blends as PNG does.
  QTest::newRow("icon without any alpha")
      << kind(PictureKind::Ico) << 0x00ABCDEFu << 0 << 0xFFABCDEFu;
  // A cursor follows the same mask rule as an icon.
  QTest::newRow("cursor masked out") << kind(PictureKind::Cur) << 0x00ABCDEFu << 1 << 0xFF102030u;
}

void PictureBoxTest::pixelRules() {
  QFETCH(int, kind);
  QFETCH(uint, pixel);
  QFETCH(int, mask);
  QFETCH(uint, drawn);
  DecodedPicture picture;
  // A 3 × 2 picture with one frame of six identical pixels and delay 0; a mask, when a row gives
  // one, has one byte per pixel.
  picture.kind = static_cast<PictureKind>(kind);
  picture.width = 3;
  picture.height = 2;
  picture.frames.push_back(PictureFrame{std::vector<uint32_t>(6, pixel), 0});
  if (mask >= 0) picture.mask.assign(6, static_cast<uint8_t>(mask));
  // One decoded frame in gives one shown frame out, drawn over background 0x102030.
  const std::vector<ShownFrame> shown = RenderPicture(picture, 0x102030, 2, 5);
  QCOMPARE(shown.size(), size_t(1));
  // Cropped to the box: 2 wide, and only the picture's own 2 rows.
  QCOMPARE(shown[0].image.size(), QSize(2, 2));
  // (1, 1) is the last pixel inside the crop; all six pixels share one value, so any pixel inside
  // would do.
  QCOMPARE(shown[0].image.pixel(1, 1), QRgb(drawn));
}

void PictureBoxTest::blendIsExact() {
  // Every alpha against the extremes and a middle value: integer division of the exact sum,
  // never above 255.
  for (uint32_t alpha = 0; alpha <= 255; ++alpha) {
    // The sum before the division is at most 255 × 255 = 65025, so dividing by 255 gives at most
    // 255.
    for (uint32_t p : {0u, 128u, 255u}) {
      for (uint32_t bg : {0u, 240u, 255u}) {
        QCOMPARE(uint32_t(BlendChannel(alpha, p, bg)), (alpha * p + (255 - alpha) * bg) / 255);
      }
    }
  }
  // Full alpha over white gives exactly 255, and zero alpha gives the background, here also 255.
  QCOMPARE(int(BlendChannel(255, 255, 255)), 255);
  QCOMPARE(int(BlendChannel(0, 0, 255)), 255);
  // Delays of 0 and 10 are played as 100; 70 is kept as given.
  QCOMPARE(PlayedDelayMs(0), 100);
  QCOMPARE(PlayedDelayMs(10), 100);
  QCOMPARE(PlayedDelayMs(70), 70);
}

// Runs every private slot as a test under a QApplication; the moc include follows because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(PictureBoxTest)
#include "picture_box_test.moc"
