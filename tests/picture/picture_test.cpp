/*
 * Checks that DecodePicture turns BMP, JPEG, PNG, GIF, ICO, CUR and PCX bytes into pixels, and
 * that RecognizePicture names a kind from a file's first bytes. Builders from the fixtures header
 * make the bytes from recipes, and small helpers here cut them short or patch fields at fixed
 * offsets. Each DecodeCase pairs a maker with a check; a null check means the bytes must be
 * refused. Decodes first asserts the shape every accepted picture shares, then runs the case's own
 * checks. RecognizeTest compares each head's result with an expected kind, or with nullopt for no
 * kind.
 */
#include "picture/picture.h"

#include <cstdlib>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "support/picture_fixtures.h"

namespace quorvane {
namespace {

using namespace test_support;

// Colours are written as 0xRRGGBB with no alpha, while decoded pixels are compared as 0xAARRGGBB,
// so kRed drawn opaque is expected as 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Pixels are row-major within a frame: in a 2-wide picture, (1, 1) is index 3. at() throws on a
// bad frame or index, so a picture of the wrong size fails the test instead of being read past its
// end.
uint32_t At(const DecodedPicture& picture, int x, int y, size_t frame = 0) {
  return picture.frames.at(frame).pixels.at(static_cast<size_t>(y * picture.width + x));
}

// JPEG is lossy: compare each channel within a tolerance.
testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 8) {
  // All four bytes are compared, alpha included, so an alpha that is not full also fails. For
  // example, 0xFFF80302 is near 0xFFFF0000, because its channels differ by 7, 3 and 2, all within
  // 8.
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>(actual >> shift & 0xFF);
    const int e = static_cast<int>(expected >> shift & 0xFF);
    if (std::abs(a - e) > tolerance) {
      return testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
    }
  }
  return testing::AssertionSuccess();
}

// Cut keeps the first `keep` bytes; DropTail removes the last `drop`. Both simulate files that
// stop early.
std::string Cut(const Bytes& bytes, size_t keep) { return bytes.str().substr(0, keep); }
std::string DropTail(const Bytes& bytes, size_t drop) {
  return bytes.str().substr(0, bytes.size() - drop);
}

// Writes the low 16 bits of v, high byte first, as JPEG and PNG headers store them;
// PutU32BigEndian writes the high half, then the low half.
void PutU16BigEndian(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}
void PutU32BigEndian(std::string& s, size_t at, uint32_t v) {
  PutU16BigEndian(s, at, v >> 16);
  PutU16BigEndian(s, at + 2, v);
}
// Little-endian, as BMP and ICO fields are stored: 0xFFFFFFF0 goes in as F0 FF FF FF.
void PutU32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    s[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}

// --- BMP ---

DibRecipe Bmp24TwoByTwo() {
  // With a positive height the rows are stored bottom-up, so the decoded top row is blue then
  // white, and the stored first row, red and green, becomes the bottom row.
  DibRecipe recipe;
  recipe.width = 2;
  recipe.height = 2;
  recipe.pixels = Rows24({{kRed, kGreen}, {kBlue, kWhite}});  // bottom row first
  return recipe;
}

// Only the sides vary. The pixel data stays at 64 zero bytes, so each case differs from the others
// in its header alone.
Bytes BmpWithSides(int32_t width, int32_t height) {
  DibRecipe recipe;
  recipe.width = width;
  recipe.height = height;
  recipe.pixels = std::string(64, '\0');
  return Bmp(recipe);
}

// The palette holds four entries, indices 0 to 3; any index above 3 has no colour of its own.
Bytes BmpPalette(uint32_t bits, int32_t width, std::string pixels) {
  DibRecipe recipe;
  recipe.width = width;
  recipe.bitsPerPixel = bits;
  recipe.palette = {kRed, kGreen, kBlue, kWhite};
  recipe.pixels = std::move(pixels);
  return Bmp(recipe);
}

// The masks matter only with compression 3, bitfields; with compression 0 they stay empty.
Bytes BmpDirect(uint32_t bits, uint32_t compression, std::vector<uint32_t> masks,
                std::string pixels) {
  DibRecipe recipe;
  recipe.bitsPerPixel = bits;
  recipe.compression = compression;
  recipe.masks = std::move(masks);
  recipe.pixels = std::move(pixels);
  return Bmp(recipe);
}

// A worked trace: 02 01 is a run of two index-1 greens, and 00 00 ends the bottom row. 00 03
// stores three pixels, 02 03 00 (blue, white, red), plus a pad byte. So the top row is blue,
// white, red, and its fourth pixel is never written.
Bytes BmpRle8(bool withEnd) {
  DibRecipe recipe;
  recipe.width = 4;
  recipe.height = 2;
  recipe.bitsPerPixel = 8;
  recipe.compression = 1;
  recipe.palette = {kRed, kGreen, kBlue, kWhite};
  // Bottom row: a run of two greens, end of line; top row: three stored pixels (padded).
  recipe.pixels = std::string("\x02\x01\x00\x00\x00\x03\x02\x03\x00\x00", 10);
  // 00 01 ends the bitmap. Without it the stream just stops, and BmpRleWithoutEnd expects the file
  // to be refused.
  if (withEnd) recipe.pixels += std::string("\x00\x01", 2);
  return Bmp(recipe);
}

// --- JPEG ---

uint32_t RedLeftBlueRight(int x, int) { return x < 8 ? kRed : kBlue; }
// A flat mid grey, used to check the greyscale path within a tolerance of 2.
uint32_t MidGrey(int, int) { return 0x808080; }
uint32_t AdobeRed(int, int) { return 0xFF0000FF; }  // inverted CMYK: no cyan ink, full M and Y

// A 16 × 16 picture whose left half (x < 8) is red and right half blue; the JPEG cases sample well
// inside each half so compression blur stays within tolerance.
Bytes JpegRgb() { return Jpeg(16, 16, JpegModel::Rgb, RedLeftBlueRight); }

// The sides of the first frame header (baseline or progressive) replaced.
std::string JpegWithSides(uint32_t width, uint32_t height) {
  // The search finds the first FF C0 marker. It is followed by a two-byte length and a one-byte
  // precision, so the height sits five bytes on and the width seven, both big-endian.
  std::string s = JpegRgb().str();
  const size_t sof = s.find("\xFF\xC0");
  PutU16BigEndian(s, sof + 5, height);
  PutU16BigEndian(s, sof + 7, width);
  return s;
}

// A progressive file whose last scan is sent `repeats` times in all. libjpeg only warns about
// the repetitions, so without a limit a small file can keep it busy for a long time.
std::string JpegWithRepeatedScan(int repeats) {
  // The progressive form spreads the picture over several scans, so the last FF DA marker starts a
  // scan that can be copied.
  const std::string s = Jpeg(16, 16, JpegModel::Rgb, RedLeftBlueRight, true).str();
  const size_t lastScan = s.rfind("\xFF\xDA");
  // The copied scan runs from its start-of-scan marker up to, but not including, the final two
  // bytes, the FF D9 end marker, which is put back once after the copies.
  const std::string scan = s.substr(lastScan, s.size() - 2 - lastScan);
  std::string out = s.substr(0, lastScan);
  // The loop writes `repeats` copies in all, replacing the original: 20 gives twenty copies, which
  // must decode, and 200 gives two hundred, which must be refused.
  for (int i = 0; i < repeats; ++i)
    out += scan;
  return out + "\xFF\xD9";
}

// --- PNG ---

Bytes PngAlpha() {
  // One row of two RGBA pixels, 4 bytes each: FF 00 00 80 decodes to 0x80FF0000 and 00 00 FF 00 to
  // 0x000000FF.
  PngRecipe recipe;
  recipe.width = 2;
  recipe.rows = {std::string("\xFF\x00\x00\x80\x00\x00\xFF\x00", 8)};
  return Png(recipe);
}

std::string PngWithSides(uint32_t width, uint32_t height) {
  std::string s = PngAlpha().str();
  // The 8-byte signature and IHDR's length and type come first, so the width starts at byte 16 and
  // the height at byte 20.
  PutU32BigEndian(s, 16, width);
  PutU32BigEndian(s, 20, height);
  FixPngCrc(s, 8);
  return s;
}

std::string PngWithBrokenData() {
  std::string s = PngAlpha().str();
  // A chunk's 4-byte length comes before its type, so this is the IDAT chunk's start, and its data
  // starts 8 bytes on.
  const size_t idat = s.find("IDAT") - 4;
  s[idat + 8] = static_cast<char>(0xFF);  // zlib header byte: not a valid stream any more
  s[idat + 9] = static_cast<char>(0xFF);
  // The checksum is rebuilt here after the data bytes are changed, so this case differs from
  // PngWithBadCrc.
  FixPngCrc(s, idat);
  return s;
}

std::string PngWithBadCrc() {
  std::string s = PngAlpha().str();
  // The position points at the type, so idat + 6 is the third data byte. Flipping its bits with
  // XOR 0x55 leaves the stored checksum out of step with the data.
  const size_t idat = s.find("IDAT");
  s[idat + 6] = static_cast<char>(s[idat + 6] ^ 0x55);
  return s;
}

// --- GIF ---

const std::vector<uint32_t> kGifColours = {kRed, kGreen, kBlue, kWhite};

// Every pixel of the frame gets the same colour index, so a frame is width × height copies of
// `index`.
GifFrameRecipe GifFrame(int left, int top, int width, int height, uint8_t index) {
  GifFrameRecipe frame;
  frame.left = left, frame.top = top, frame.width = width, frame.height = height;
  frame.indices.assign(static_cast<size_t>(width * height), index);
  return frame;
}

// The first frame fills the 2 × 2 screen in red and waits 20 hundredths, which is 200 ms. The
// second paints only (1, 1) green, with a delay of 0.
Bytes GifTwoFrames() {
  GifRecipe recipe{2, 2, kGifColours, {}};
  recipe.frames.push_back(GifFrame(0, 0, 2, 2, 0));
  recipe.frames[0].delayHundredths = 20;
  recipe.frames.push_back(GifFrame(1, 1, 1, 1, 1));
  recipe.frames[1].delayHundredths = 0;
  return Gif(recipe);
}

// Each frame is a single green pixel at the origin, so only the screen size and frame count change
// from call to call.
Bytes GifManyFrames(int width, int height, int frames) {
  GifRecipe recipe{width, height, kGifColours, {}};
  for (int i = 0; i < frames; ++i)
    recipe.frames.push_back(GifFrame(0, 0, 1, 1, 1));
  return Gif(recipe);
}

// --- ICO and CUR ---

std::string IconDib32(uint32_t argb) {
  // An icon DIB's stored height counts colour rows plus mask rows, so 2 gives one pixel row. The
  // mask row is a full 32-bit padded word.
  DibRecipe recipe;
  recipe.height = 2;
  recipe.bitsPerPixel = 32;
  ByteWriter w;
  w.U32(argb).U32(0);  // one pixel, then a one-row mask with nothing masked
  recipe.pixels = w.str();
  return Dib(recipe);
}

// One RGBA pixel, 10 20 30 00, fully transparent, which IcoPngEntry expects back as 0x00102030.
std::string PngTransparentPixel() {
  PngRecipe recipe;
  recipe.rows = {std::string("\x10\x20\x30\x00", 4)};
  return Png(recipe).str();
}

// --- PCX ---

PcxRecipe Pcx3x2() {
  // xMax and yMax are inclusive, so the picture is 3 × 2. Each row takes 4 bytes, one of them
  // padding. The five reds fill row 0's four bytes and row 1's first; the three greens fill the
  // rest of row 1.
  PcxRecipe recipe;
  recipe.xMax = 2;
  recipe.yMax = 1;
  recipe.bytesPerLine = 4;
  // A run of five reds fills the first row and spills into the second; then three greens.
  recipe.encoded = "\xC5\x01\xC3\x02";
  recipe.palette = {0x000000, kRed, kGreen};
  return recipe;
}

// --- The table ---

struct DecodeCase {
  // Used as the test's name through PrintTo and the name generator, so each name must be unique
  // within the table.
  const char* name;
  // Called once per test run, so each case builds fresh bytes it may change freely.
  std::function<Bytes()> make;
  // Checks on the decoded picture; empty when the bytes must be refused.
  std::function<void(const DecodedPicture&)> check;
};

// Each entry either expects a refusal (null check) or a picture that also meets the shape checks
// in Decodes.
const DecodeCase kDecodeCases[] = {
    // BMP
    {"BmpBottomUp24", [] { return Bmp(Bmp24TwoByTwo()); },
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Bmp);
       // Stored bottom-up, so the top-left pixel is the first one of the second stored row, blue.
       EXPECT_EQ(At(p, 0, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 1, 0), 0xFFFFFFFFu);
       EXPECT_EQ(At(p, 0, 1), 0xFFFF0000u);
       EXPECT_TRUE(p.mask.empty());
     }},
    {"BmpTopDown32IgnoresFourthByte",
     [] {
       DibRecipe recipe;
       recipe.width = 1;
       // A negative height means the rows are stored top-down. Each pixel is stored blue, green,
       // red, then a fourth byte; here that byte is 0x12, and the result stays opaque.
       recipe.height = -2;
       recipe.bitsPerPixel = 32;
       recipe.pixels = std::string("\x00\x00\xFF\x12\xFF\x00\x00\x00", 8);
       return Bmp(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0xFFFF0000u);
       EXPECT_EQ(At(p, 0, 1), 0xFF0000FFu);
     }},
    {"BmpPalette8WithIndexPastTable",
     [] { return BmpPalette(8, 4, std::string("\x02\x01\x00\xC8", 4)); },
     [](const DecodedPicture& p) {
       // The indices are 02, 01, 00 and C8. Index 200 lies past the four-entry palette and decodes
       // as opaque black instead of failing.
       EXPECT_EQ(At(p, 0, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 2, 0), 0xFFFF0000u);
       EXPECT_EQ(At(p, 3, 0), 0xFF000000u);
     }},
    {"BmpPalette4", [] { return BmpPalette(4, 3, std::string("\x12\x30\x00\x00", 4)); },
     [](const DecodedPicture& p) {
       // Pixels come high nibble first: 0x12 0x30 gives indices 1, 2, 3, which are green, blue and
       // white.
       EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u);
       EXPECT_EQ(At(p, 1, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 2, 0), 0xFFFFFFFFu);
     }},
    {"BmpPalette1", [] { return BmpPalette(1, 9, std::string("\x80\x80\x00\x00", 4)); },
     [](const DecodedPicture& p) {
       // 0x80 sets only the first bit of each byte, so pixels 0 and 8 are index 1 (green) and the
       // rest index 0 (red).
       EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u);
       EXPECT_EQ(At(p, 1, 0), 0xFFFF0000u);
       EXPECT_EQ(At(p, 8, 0), 0xFF00FF00u);
     }},
    {"Bmp16Bit555", [] { return BmpDirect(16, 0, {}, std::string("\x00\x7C\x00\x00", 4)); },
     [](const DecodedPicture& p) { EXPECT_EQ(At(p, 0, 0), 0xFFFF0000u); }},
    {"Bmp16BitBitfields565",
     [] {
       // The two bytes E0 07, read little-endian, are 0x07E0, exactly the 5-6-5 green mask, so the
       // pixel is full green. The 5-5-5 case above reads 0x7C00 as full red.
       return BmpDirect(16, 3, {0xF800, 0x07E0, 0x001F}, std::string("\xE0\x07\x00\x00", 4));
     },
     [](const DecodedPicture& p) { EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u); }},
    {"BmpCoreHeader",
     [] {
       DibRecipe recipe;
       // A 12-byte header is the older core form; the decoder must accept it as well as the longer
       // info header.
       recipe.headerSize = 12;
       recipe.pixels = Rows24({{0x123456}});
       return Bmp(recipe);
     },
     [](const DecodedPicture& p) { EXPECT_EQ(At(p, 0, 0), 0xFF123456u); }},
    {"BmpRle8", [] { return BmpRle8(true); },
     [](const DecodedPicture& p) {
       // These values follow the RLE8 trace in BmpRle8: the top row is blue, white, red and an
       // unwritten black, and the bottom row begins with two greens.
       EXPECT_EQ(At(p, 0, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 1, 0), 0xFFFFFFFFu);
       EXPECT_EQ(At(p, 3, 0), 0xFF000000u);  // left out by the runs
       EXPECT_EQ(At(p, 1, 1), 0xFF00FF00u);
       EXPECT_EQ(At(p, 2, 1), 0xFF000000u);
     }},
    {"BmpRle4",
     [] {
       // 03 12 is a run of three pixels alternating nibbles 1 and 2: green, blue, green. 00 01
       // then ends the bitmap.
       DibRecipe recipe;
       recipe.width = 3;
       recipe.bitsPerPixel = 4;
       recipe.compression = 2;
       recipe.palette = {kRed, kGreen, kBlue};
       recipe.pixels = std::string("\x03\x12\x00\x01", 4);
       return Bmp(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u);
       EXPECT_EQ(At(p, 1, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 2, 0), 0xFF00FF00u);
     }},
    {"BmpRowsCut", [] { return Bytes(DropTail(Bmp(Bmp24TwoByTwo()), 1)); }, nullptr},
    {"BmpRleWithoutEnd", [] { return BmpRle8(false); }, nullptr},
    {"BmpZeroWidth", [] { return BmpWithSides(0, 1); }, nullptr},
    {"BmpZeroHeight", [] { return BmpWithSides(1, 0); }, nullptr},
    {"BmpNegativeWidth", [] { return BmpWithSides(-4, 1); }, nullptr},
    {"BmpSideAboveLimit", [] { return BmpWithSides(kMaxPictureSide + 1, 1); }, nullptr},
    {"BmpPixelsAboveByteLimit", [] { return BmpWithSides(8192, 8192); }, nullptr},
    {"BmpLowestHeight", [] { return BmpWithSides(1, INT32_MIN); }, nullptr},
    {"BmpDepth7", [] { return BmpDirect(7, 0, {}, std::string(8, '\0')); }, nullptr},
    {"BmpPixelOffsetPastEnd",
     [] {
       std::string s = Bmp(Bmp24TwoByTwo()).str();
       // The file header's pixel-data offset, at byte 10, is set near 2^32, so it points far past
       // the end of the file.
       PutU32(s, 10, 0xFFFFFFF0u);
       return Bytes(s);
     },
     nullptr},
    {"BmpUnknownHeaderSize",
     [] {
       std::string s = Bmp(Bmp24TwoByTwo()).str();
       // The info header's size field, at byte 14, is set to 20, which is none of the header sizes
       // the decoder accepts.
       PutU32(s, 14, 20);
       return Bytes(s);
     },
     nullptr},

    // JPEG
    {"JpegRgb", JpegRgb,
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Jpeg);
       EXPECT_EQ(p.width, 16);
       EXPECT_TRUE(Near(At(p, 2, 8), 0xFFFF0000u));
       EXPECT_TRUE(Near(At(p, 13, 8), 0xFF0000FFu));
       // JPEG has no alpha, so every decoded pixel must come out fully opaque, whatever the colour
       // rounding.
       EXPECT_EQ(At(p, 13, 8) >> 24, 0xFFu);
     }},
    {"JpegGrey", [] { return Jpeg(8, 8, JpegModel::Grey, MidGrey); },
     [](const DecodedPicture& p) { EXPECT_TRUE(Near(At(p, 3, 3), 0xFF808080u, 2)); }},
    {"JpegAdobeCmyk", [] { return Jpeg(8, 8, JpegModel::Cmyk, AdobeRed); },
     [](const DecodedPicture& p) { EXPECT_TRUE(Near(At(p, 4, 4), 0xFFFF0000u)); }},
    {"JpegProgressive", [] { return Jpeg(16, 16, JpegModel::Rgb, RedLeftBlueRight, true); },
     [](const DecodedPicture& p) { EXPECT_TRUE(Near(At(p, 13, 2), 0xFF0000FFu)); }},
    {"JpegTwentyRepeatedScans", [] { return Bytes(JpegWithRepeatedScan(20)); },
     [](const DecodedPicture& p) { EXPECT_TRUE(Near(At(p, 2, 2), 0xFFFF0000u)); }},
    {"JpegScansAboveLimit", [] { return Bytes(JpegWithRepeatedScan(200)); }, nullptr},
    // libjpeg finishes a file cut inside its scan with grey rows and a warning; that still
    // shows the part that arrived, like a browser does.
    {"JpegCutInScanData", [] { return Bytes(DropTail(JpegRgb(), 20)); },
     [](const DecodedPicture& p) { EXPECT_EQ(p.height, 16); }},
    {"JpegCutInHeader", [] { return Bytes(Cut(JpegRgb(), 40)); }, nullptr},
    {"JpegGarbageAfterMarker", [] { return Bytes(std::string("\xFF\xD8\x13\x37garbagegarbage")); },
     nullptr},
    {"JpegZeroHeight", [] { return Bytes(JpegWithSides(16, 0)); }, nullptr},
    {"JpegSideAboveLimit", [] { return Bytes(JpegWithSides(kMaxPictureSide + 1, 16)); }, nullptr},
    {"JpegPixelsAboveByteLimit", [] { return Bytes(JpegWithSides(10000, 10000)); }, nullptr},

    // PNG
    {"PngAlphaKeptExactly", PngAlpha,
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Png);
       // Alpha is kept exactly rather than premultiplied: half-transparent red keeps its full red
       // channel.
       EXPECT_EQ(At(p, 0, 0), 0x80FF0000u);
       EXPECT_EQ(At(p, 1, 0), 0x000000FFu);
     }},
    {"PngPaletteWithTransparency",
     [] {
       PngRecipe recipe;
       recipe.width = 2;
       recipe.colourType = 3;
       recipe.palette = {kRed, kGreen};
       // The transparency list covers index 0 only, giving it alpha 0x40; index 1 has no entry, so
       // it stays opaque.
       recipe.transparency = {0x40};
       recipe.rows = {std::string("\x00\x01", 2)};
       return Png(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0x40FF0000u);
       EXPECT_EQ(At(p, 1, 0), 0xFF00FF00u);
     }},
    {"PngGrey16Bit",
     [] {
       PngRecipe recipe;
       recipe.width = 2;
       recipe.colourType = 0;
       recipe.bitDepth = 16;
       // 16-bit samples are reduced to their high byte: FFFF gives FF and 8080 gives 80.
       recipe.rows = {std::string("\xFF\xFF\x80\x80", 4)};
       return Png(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0xFFFFFFFFu);
       EXPECT_EQ(At(p, 1, 0), 0xFF808080u);
     }},
    {"PngGrey1Bit",
     [] {
       PngRecipe recipe;
       recipe.width = 3;
       recipe.colourType = 0;
       recipe.bitDepth = 1;
       // 0xA0 is 1010 in its top bits: white, black, white. The remaining bits are row padding.
       recipe.rows = {std::string("\xA0", 1)};
       return Png(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0xFFFFFFFFu);
       EXPECT_EQ(At(p, 1, 0), 0xFF000000u);
       EXPECT_EQ(At(p, 2, 0), 0xFFFFFFFFu);
     }},
    {"PngInterlacedRgb",
     [] {
       PngRecipe recipe;
       recipe.width = 3;
       recipe.height = 3;
       recipe.colourType = 2;
       recipe.interlaced = true;
       // Each pixel is (x × 80, y × 80, 7), so (2, 1) is A0 50 07; the checks land on pixels sent
       // in different interlace passes.
       for (int y = 0; y < 3; ++y) {
         std::string row;
         for (int x = 0; x < 3; ++x)
           row += {static_cast<char>(x * 80), static_cast<char>(y * 80), 7};
         recipe.rows.push_back(row);
       }
       return Png(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 2, 1), 0xFFA05007u);
       EXPECT_EQ(At(p, 1, 2), 0xFF50A007u);
     }},
    {"PngCut", [] { return Bytes(DropTail(PngAlpha(), 20)); }, nullptr},
    {"PngBadChecksum", [] { return Bytes(PngWithBadCrc()); }, nullptr},
    {"PngBrokenCompressedData", [] { return Bytes(PngWithBrokenData()); }, nullptr},
    {"PngZeroWidth", [] { return Bytes(PngWithSides(0, 1)); }, nullptr},
    {"PngSideAboveLimit", [] { return Bytes(PngWithSides(kMaxPictureSide + 1, 1)); }, nullptr},
    {"PngPixelsAboveByteLimit", [] { return Bytes(PngWithSides(10000, 10000)); }, nullptr},

    // GIF
    {"GifTwoFramesWithDelays", GifTwoFrames,
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Gif);
       ASSERT_EQ(p.frames.size(), 2u);
       EXPECT_EQ(p.frames[0].delayMs, 200);
       // The second frame covers only (1, 1), so the rest of its canvas keeps the first frame's
       // red.
       EXPECT_EQ(p.frames[1].delayMs, 100);  // 0 hundredths shows as 100 ms
       EXPECT_EQ(At(p, 1, 1, 0), 0xFFFF0000u);
       EXPECT_EQ(At(p, 0, 0, 1), 0xFFFF0000u);  // the second frame draws over the first
       EXPECT_EQ(At(p, 1, 1, 1), 0xFF00FF00u);
     }},
    {"GifTransparentIndexSingleFrame",
     [] {
       GifRecipe recipe{2, 1, kGifColours, {GifFrame(0, 0, 2, 1, 3)}};
       // The first pixel is index 2 (blue) and the second index 3, the transparent index. A
       // picture with a single frame reports a delay of 0 despite the 50 hundredths it was given.
       recipe.frames[0].indices[0] = 2;
       recipe.frames[0].transparentIndex = 3;
       recipe.frames[0].delayHundredths = 50;
       return Gif(recipe);
     },
     [](const DecodedPicture& p) {
       ASSERT_EQ(p.frames.size(), 1u);
       EXPECT_EQ(p.frames[0].delayMs, 0);
       EXPECT_EQ(At(p, 0, 0), 0xFF0000FFu);
       EXPECT_EQ(At(p, 1, 0) >> 24, 0u);
     }},
    {"GifDisposeToBackground",
     [] {
       GifRecipe recipe{2, 2, kGifColours, {GifFrame(0, 0, 2, 2, 0), GifFrame(0, 0, 1, 1, 1)}};
       // Disposal 2 clears the first frame's area to transparent before the next frame is drawn,
       // so only the new green pixel is opaque.
       recipe.frames[0].disposal = 2;
       return Gif(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0, 1), 0xFF00FF00u);
       EXPECT_EQ(At(p, 1, 1, 1) >> 24, 0u);
     }},
    {"GifDisposeToPrevious",
     [] {
       GifRecipe recipe{
           2,
           2,
           kGifColours,
           {GifFrame(0, 0, 2, 2, 0), GifFrame(0, 0, 2, 2, 2), GifFrame(0, 0, 1, 1, 1)}};
       // The first frame is kept (disposal 1). The blue second frame, marked disposal 3, is undone
       // before the third is drawn, so the third frame shows red under its green corner.
       recipe.frames[0].disposal = 1;
       recipe.frames[1].disposal = 3;
       return Gif(recipe);
     },
     [](const DecodedPicture& p) {
       ASSERT_EQ(p.frames.size(), 3u);
       EXPECT_EQ(At(p, 1, 1, 1), 0xFF0000FFu);
       EXPECT_EQ(At(p, 1, 1, 2), 0xFFFF0000u);  // back to the first frame's red
       EXPECT_EQ(At(p, 0, 0, 2), 0xFF00FF00u);
     }},
    {"GifInterlacedRowsInPlace",
     [] {
       GifFrameRecipe frame = GifFrame(0, 0, 1, 8, 0);
       for (size_t y = 0; y < 8; ++y)
         frame.indices[y] = static_cast<uint8_t>(y % 4);
       // Interlaced rows are sent out of order; the check confirms that each index still lands in
       // its own row, y % 4.
       frame.interlaced = true;
       return Gif(GifRecipe{1, 8, kGifColours, {frame}});
     },
     [](const DecodedPicture& p) {
       const uint32_t expected[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
       for (int y = 0; y < 8; ++y)
         EXPECT_EQ(At(p, 0, y), expected[y % 4]) << "row " << y;
     }},
    {"GifLocalColoursAndFrameCutAtScreenEdge",
     [] {
       // The frame starts at x = 1 and is 2 × 2 on a 2 × 1 screen, so only its top-left pixel
       // shows. It uses its own colour table, since there is no global one.
       GifFrameRecipe frame = GifFrame(1, 0, 2, 2, 1);
       frame.localColours = {0x000000, 0x123456};
       return Gif(GifRecipe{2, 1, {}, {frame}});
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.width, 2);
       EXPECT_EQ(At(p, 0, 0) >> 24, 0u);
       // Screen pixel 0 is never covered by a frame and stays transparent; pixel 1 gets local
       // colour 1.
       EXPECT_EQ(At(p, 1, 0), 0xFF123456u);
     }},
    {"GifFramesAtFrameLimit", [] { return GifManyFrames(1, 1, 1024); },
     [](const DecodedPicture& p) { EXPECT_EQ(p.frames.size(), 1024u); }},
    {"GifFramesAboveFrameLimitKeepsTheFirst", [] { return GifManyFrames(1, 1, 1100); },
     [](const DecodedPicture& p) { EXPECT_EQ(p.frames.size(), 1024u); }},
    // Four frames of 2048 × 2048 are exactly 64 MiB; the fifth is one too many.
    {"GifFramesAboveByteLimit", [] { return GifManyFrames(2048, 2048, 5); }, nullptr},
    // A file that ends early shows the frames that arrived whole.
    {"GifWithoutTrailer", [] { return Bytes(DropTail(GifTwoFrames(), 1)); },
     [](const DecodedPicture& p) {
       // Only the one-byte trailer is missing, so both frames still arrive whole with their
       // delays.
       ASSERT_EQ(p.frames.size(), 2u);
       EXPECT_EQ(At(p, 1, 1, 1), 0xFF00FF00u);
       EXPECT_EQ(p.frames[0].delayMs, 200);
     }},
    // All of the last frame's pixels arrived; only the empty block that closes its data and
    // the trailer are missing.
    {"GifWithoutDataEndAndTrailer", [] { return Bytes(DropTail(GifTwoFrames(), 2)); },
     [](const DecodedPicture& p) {
       ASSERT_EQ(p.frames.size(), 2u);
       EXPECT_EQ(At(p, 1, 1, 1), 0xFF00FF00u);
     }},
    {"GifSingleFrameWithoutDataEndAndTrailer",
     [] { return Bytes(DropTail(GifManyFrames(4, 4, 1), 2)); },
     [](const DecodedPicture& p) { EXPECT_EQ(p.frames.size(), 1u); }},
    {"GifCutInsideTheSecondFrame", [] { return Bytes(DropTail(GifTwoFrames(), 4)); },
     [](const DecodedPicture& p) {
       // Cutting 4 bytes breaks the second frame's data, so only the first frame survives. As a
       // lone frame, it reports a delay of 0.
       ASSERT_EQ(p.frames.size(), 1u);
       EXPECT_EQ(p.frames[0].delayMs, 0);
     }},
    {"GifCutInsideTheFirstFrame", [] { return Bytes(DropTail(GifManyFrames(4, 4, 1), 4)); },
     nullptr},
    {"GifZeroScreen", [] { return GifManyFrames(0, 0, 1); }, nullptr},
    {"GifScreenAboveLimit", [] { return GifManyFrames(kMaxPictureSide + 1, 1, 1); }, nullptr},
    // giflib's encoder will not write this, so it is spelled out: a sound 1 × 1 image whose
    // screen and image descriptors both announce no colour table.
    {"GifNoColourTable",
     [] {
       // The literal contains zero bytes, so its length, 29, must be passed; otherwise the string
       // would end at the first zero.
       return Bytes(
           std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00"
                       "\x2C\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                       "\x02\x02\x44\x01\x00\x3B",
                       29));
     },
     nullptr},
    {"GifBrokenImageData",
     [] {
       // The offset adds the 6-byte header, the 7-byte screen descriptor, 12 bytes for four
       // colours, the 8-byte control block and the 10-byte image descriptor, landing on the LZW
       // code size.
       std::string s = GifTwoFrames().str();
       // The first frame's data starts after header, screen, colours, control and descriptor
       // with its code size, which may not be above 8.
       s[6 + 7 + 12 + 8 + 10] = 12;
       return Bytes(s);
     },
     nullptr},

    // ICO and CUR
    {"IcoFirst32WithSixteenColoursAndMask",
     [] {
       // Of the entries, the decoder is expected to pick the red one, the first whose leading two
       // fields are 32 and 16, even though the green one after it has the same fields.
       return Icon(1, {{16, 16, IconDib24(2, 2, kBlue, 0, 0)},
                       {32, 16, IconDib24(2, 2, kRed, 1, 0)},
                       {32, 16, IconDib24(2, 2, kGreen, 0, 0)}});
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Ico);
       EXPECT_EQ(At(p, 0, 1), 0xFFFF0000u);
       // The mask is reported row-major with one byte per pixel, the same length as the first
       // frame's pixels, as Decodes asserts.
       EXPECT_EQ(p.mask, (std::vector<uint8_t>{0, 1, 0, 0}));
     }},
    {"IcoWithoutMatchTakesLast",
     [] {
       // No entry has both 32 and 16 as its leading fields, so the last entry, green, is expected.
       return Icon(1,
                   {{32, 0, IconDib24(1, 1, kRed, 0, 0)}, {16, 16, IconDib24(1, 1, kGreen, 0, 0)}});
     },
     [](const DecodedPicture& p) { EXPECT_EQ(At(p, 0, 0), 0xFF00FF00u); }},
    {"Ico32BitKeepsAlpha",
     [] {
       return Icon(1, {{32, 16, IconDib32(0x80123456u)}});
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0x80123456u);
       EXPECT_EQ(p.mask, std::vector<uint8_t>{0});
     }},
    // Icons from before alpha channels leave the fourth byte at zero everywhere.
    {"Ico32BitAllZeroAlphaIsOpaque",
     [] {
       // The alpha byte is zero in every pixel, so the decoder treats the icon as opaque instead
       // of invisible.
       return Icon(1, {{32, 16, IconDib32(0x00123456u)}});
     },
     [](const DecodedPicture& p) { EXPECT_EQ(At(p, 0, 0), 0xFF123456u); }},
    {"IcoPngEntry",
     [] {
       // The entry holds PNG bytes in place of a DIB, yet the picture's kind stays Ico.
       return Icon(1, {{32, 16, PngTransparentPixel()}});
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Ico);
       EXPECT_EQ(At(p, 0, 0), 0x00102030u);
       EXPECT_EQ(p.mask, std::vector<uint8_t>{1});
     }},
    {"CurDecodes",
     [] {
       return Icon(2, {{32, 16, IconDib24(1, 1, kRed, 0, 0)}});
     },
     [](const DecodedPicture& p) {
       // A directory type of 2 rather than 1 is what makes the kind Cur.
       EXPECT_EQ(p.kind, PictureKind::Cur);
       EXPECT_EQ(p.mask, std::vector<uint8_t>{1});
     }},
    {"IcoEntryPastEnd",
     [] {
       std::string s = Icon(1, {{32, 16, IconDib24(1, 1, kRed, 0, 0)}}).str();
       // After the 6-byte directory header, the entry's data offset is 12 bytes in; a value near
       // 2^32 points past the end of the file.
       PutU32(s, 6 + 12, 0xFFFFFFF0u);
       return Bytes(s);
     },
     nullptr},
    {"IcoDirectoryCut",
     [] {
       std::string s = Icon(1, {{32, 16, IconDib24(1, 1, kRed, 0, 0)}}).str();
       // Byte 4 holds the entry count. Forty entries would need far more directory bytes than the
       // file has.
       s[4] = 40;  // forty entries announced, one present
       return Bytes(s);
     },
     nullptr},
    {"IcoMaskMissing",
     [] {
       std::string dib = IconDib24(2, 2, kRed, 0, 0);
       // A 2-pixel-wide 1-bit mask row pads to 4 bytes, so removing 8 bytes drops both rows.
       dib.resize(dib.size() - 8);  // the two mask rows
       return Icon(1, {{32, 16, dib}});
     },
     nullptr},
    {"IcoOneRowDib",  // the stored height covers colour and mask rows: 1 leaves no rows
     [] {
       DibRecipe recipe;
       // A stored height of 1 cannot be split evenly into colour rows and mask rows, so this must
       // be refused.
       recipe.height = 1;
       recipe.pixels = std::string(8, '\0');
       return Icon(1, {{32, 16, Dib(recipe)}});
     },
     nullptr},

    // PCX
    {"Pcx256ColoursRunAcrossRows", [] { return Pcx(Pcx3x2()); },
     [](const DecodedPicture& p) {
       EXPECT_EQ(p.kind, PictureKind::Pcx);
       EXPECT_EQ(p.width, 3);
       EXPECT_EQ(p.height, 2);
       EXPECT_EQ(At(p, 2, 0), 0xFFFF0000u);
       EXPECT_EQ(At(p, 0, 1), 0xFFFF0000u);
       EXPECT_EQ(At(p, 1, 1), 0xFF00FF00u);
     }},
    {"PcxBlackAndWhite",
     [] {
       PcxRecipe recipe;
       recipe.version = 3;
       recipe.bitsPerPixel = 1;
       recipe.xMax = 9;
       recipe.bytesPerLine = 2;
       // These bytes are below 0xC0, so each is literal data. 0x80 sets pixel 0, and 0x40 sets the
       // second bit of the next byte, pixel 9; set bits are white.
       recipe.encoded = "\x80\x40";
       recipe.withPalette = false;
       return Pcx(recipe);
     },
     [](const DecodedPicture& p) {
       EXPECT_EQ(At(p, 0, 0), 0xFFFFFFFFu);
       EXPECT_EQ(At(p, 1, 0), 0xFF000000u);
       EXPECT_EQ(At(p, 9, 0), 0xFFFFFFFFu);
     }},
    {"PcxRunsCut",
     [] {
       PcxRecipe recipe = Pcx3x2();
       // Only five of the eight pixel bytes that two 4-byte rows need are present.
       recipe.encoded = "\xC5\x01";
       return Pcx(recipe);
     },
     nullptr},
    {"PcxPaletteMissing",
     [] {
       PcxRecipe recipe = Pcx3x2();
       recipe.encoded += std::string(800, '\x01');
       // The extra bytes lengthen the file, but no palette is written after them.
       recipe.withPalette = false;
       return Pcx(recipe);
     },
     nullptr},
    {"PcxLineShorterThanWidth",
     [] {
       PcxRecipe recipe = Pcx3x2();
       // Each row must hold at least as many bytes as the width; 2 is below 3.
       recipe.bytesPerLine = 2;
       return Pcx(recipe);
     },
     nullptr},
    {"PcxSideAboveLimit",
     [] {
       PcxRecipe recipe = Pcx3x2();
       // An inclusive xMax of 0xFFFF makes a side of 65536, and the row length is raised to match
       // so that only the side is at fault.
       recipe.xMax = 0xFFFF;
       recipe.bytesPerLine = 0xFFFF;
       return Pcx(recipe);
     },
     nullptr},
    {"PcxHeaderCut", [] { return Bytes(Cut(Pcx(Pcx3x2()), 100)); }, nullptr},

    // Not pictures at all
    {"HtmlErrorPage", [] { return Bytes(std::string("<html><body>404</body></html>")); }, nullptr},
    {"Empty", [] { return Bytes(); }, nullptr},
};

// Without this, gtest would print each case's bytes in failure messages; the name is enough.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.name; }

class DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, Decodes) {
  const DecodeCase& c = GetParam();
  // A refusal is an empty optional, not an exception, so refusal cases only check has_value.
  const std::optional<DecodedPicture> picture = DecodePicture(c.make());
  if (!c.check) {
    EXPECT_FALSE(picture.has_value());
    return;
  }
  ASSERT_TRUE(picture.has_value());
  ASSERT_FALSE(picture->frames.empty());
  for (const PictureFrame& frame : picture->frames) {
    // Every frame covers the whole canvas, even a GIF frame smaller than the screen, so At can
    // index any frame the same way.
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(picture->width * picture->height));
  }
  if (!picture->mask.empty()) {
    // A mask, when present, describes the first frame pixel for pixel.
    ASSERT_EQ(picture->mask.size(), picture->frames[0].pixels.size());
  }
  c.check(*picture);
}

// Cases are named from their table entries, so names must stay distinct and use only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(AllKinds, DecodeTest, testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecognizeCase {
  const char* name;
  std::string head;
  std::optional<PictureKind> kind;
};

// Heads are eight bytes, except where a case tests length. The version byte and the bits byte
// decide PCX together: version 0 or 5 with 8 bits is accepted, version 3 with 1 bit is accepted,
// and version 5 with 1 bit is not.
const RecognizeCase kRecognizeCases[] = {
    {"Bmp", std::string("BM\0\0\0\0\0\0", 8), PictureKind::Bmp},
    {"Jpeg", std::string("\xFF\xD8\xFF\xE0\0\0\0\0", 8), PictureKind::Jpeg},
    {"Png", std::string("\x89PNG\r\n\x1A\n", 8), PictureKind::Png},
    {"Ico", std::string("\0\0\1\0\1\0\0\0", 8), PictureKind::Ico},
    {"IcoWithoutImages", std::string("\0\0\1\0\0\0\0\0", 8), std::nullopt},
    {"Cur", std::string("\0\0\2\0\0\1\0\0", 8), PictureKind::Cur},
    {"Gif87a", std::string("GIF87a\1\0", 8), PictureKind::Gif},
    {"Gif89a", std::string("GIF89a\1\0", 8), PictureKind::Gif},
    {"Gif88a", std::string("GIF88a\1\0", 8), std::nullopt},
    {"Pcx256Colours", std::string("\x0A\x05\x01\x08\0\0\0\0", 8), PictureKind::Pcx},
    {"PcxVersion0With256Colours", std::string("\x0A\x00\x01\x08\0\0\0\0", 8), PictureKind::Pcx},
    {"PcxVersion6", std::string("\x0A\x06\x01\x08\0\0\0\0", 8), std::nullopt},
    {"PcxBlackAndWhiteVersion3", std::string("\x0A\x03\x01\x01\0\0\0\0", 8), PictureKind::Pcx},
    {"PcxBlackAndWhiteVersion5", std::string("\x0A\x05\x01\x01\0\0\0\0", 8), std::nullopt},
    {"PcxUncompressed", std::string("\x0A\x05\x00\x08\0\0\0\0", 8), std::nullopt},
    {"SevenBytes", std::string("BM\0\0\0\0\0", 7), std::nullopt},
    {"Text", "<!DOCTYPE html>", std::nullopt},
};

void PrintTo(const RecognizeCase& c, std::ostream* out) { *out << c.name; }

class RecognizeTest : public testing::TestWithParam<RecognizeCase> {};

TEST_P(RecognizeTest, ReadsTheFirstEightBytes) {
  // nullopt means the head names no kind. A seven-byte head starting with BM must still give
  // nullopt.
  EXPECT_EQ(RecognizePicture(Bytes(GetParam().head)), GetParam().kind);
}

INSTANTIATE_TEST_SUITE_P(Heads, RecognizeTest, testing::ValuesIn(kRecognizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
