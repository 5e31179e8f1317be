/*
 * Builds picture files in memory for tests. BMP, ICO/CUR and PCX are written field by field
 * through ByteWriter, while JPEG, PNG and GIF go through libjpeg, libpng and giflib, whose write
 * callbacks append to a std::string. Dib writes the header, masks, colour table and pixels that
 * both Bmp and IconDib24 reuse, and Icon wraps finished images in a directory whose offsets come
 * from their sizes. FixPngCrc recomputes one chunk's CRC after a test has edited that chunk's
 * bytes.
 */
#include "support/picture_fixtures.h"

#include <cstdio>
#include <cstdlib>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace quorvane::test_support {

std::string Dib(const DibRecipe& recipe) {
  ByteWriter w;
  // The 12-byte header keeps width and height in 16-bit fields, so only their low 16 bits are
  // written, and its colour table has three bytes per entry with no fourth byte.
  if (recipe.headerSize == 12) {
    w.U32(12).U16(static_cast<uint32_t>(recipe.width)).U16(static_cast<uint32_t>(recipe.height));
    w.U16(1).U16(recipe.bitsPerPixel);
    for (uint32_t c : recipe.palette)
      w.U8(c).U8(c >> 8).U8(c >> 16);
  } else {
    w.U32(recipe.headerSize).U32(static_cast<uint32_t>(recipe.width));
    w.U32(static_cast<uint32_t>(recipe.height)).U16(1).U16(recipe.bitsPerPixel);
    w.U32(recipe.compression).U32(static_cast<uint32_t>(recipe.pixels.size()));
    // 2835 pixels per metre is about 72 dpi; the colour count is the palette size, and the
    // important-colour count is 0.
    w.U32(2835).U32(2835).U32(static_cast<uint32_t>(recipe.palette.size())).U32(0);
    // A header declared larger than 40 bytes is filled out with zeros, e.g. 68 for headerSize 108,
    // so that any masks start right after the declared header.
    w.Zeros(recipe.headerSize - 40);
    for (uint32_t m : recipe.masks)
      w.U32(m);
    for (uint32_t c : recipe.palette)
      w.U8(c).U8(c >> 8).U8(c >> 16).U8(0);
  }
  w.Raw(recipe.pixels);
  return w.str();
}

Bytes Bmp(const DibRecipe& recipe) {
  const std::string dib = Dib(recipe);
  // Dib appends the pixels last, so this is header plus masks plus table: a 40-byte header, a
  // 2-entry palette and 8 pixel bytes give dib 56, tables 48, file size 70 and pixel offset 62.
  const size_t tables = dib.size() - recipe.pixels.size();
  ByteWriter w;
  w.Raw("BM").U32(static_cast<uint32_t>(14 + dib.size())).U32(0);
  w.U32(static_cast<uint32_t>(14 + tables)).Raw(dib);
  return Bytes(w.str());
}

std::string Rows24(const std::vector<std::vector<uint32_t>>& rows) {
  ByteWriter w;
  for (const auto& row : rows) {
    const size_t start = w.size();
    for (uint32_t c : row)
      w.U8(c).U8(c >> 8).U8(c >> 16);
    // Each row is padded to a multiple of four bytes: one pixel is 3 bytes plus 1 zero, two pixels
    // are 6 plus 2.
    while ((w.size() - start) % 4 != 0)
      w.U8(0);
  }
  return w.str();
}

Bytes Icon(uint16_t type, const std::vector<IconEntryRecipe>& entries) {
  ByteWriter w;
  w.U16(0).U16(type).U16(static_cast<uint32_t>(entries.size()));
  // The directory is a 6-byte header plus 16 bytes per entry, so with two entries the first image
  // starts at 38 and the second at 38 plus the first image's size.
  size_t offset = 6 + 16 * entries.size();
  for (const IconEntryRecipe& e : entries) {
    // The width byte stands for both width and height, and the next two 16-bit fields are 1 and 24
    // whatever the type.
    w.U8(e.widthByte).U8(e.widthByte).U8(e.colourByte).U8(0).U16(1).U16(24);
    w.U32(static_cast<uint32_t>(e.image.size())).U32(static_cast<uint32_t>(offset));
    offset += e.image.size();
  }
  for (const IconEntryRecipe& e : entries)
    w.Raw(e.image);
  return Bytes(w.str());
}

std::string IconDib24(int32_t width, int32_t height, uint32_t rgb, int maskX, int maskY) {
  DibRecipe recipe;
  recipe.width = width;
  // An icon DIB's height counts the colour rows and the AND-mask rows together, hence twice the
  // picture height.
  recipe.height = 2 * height;
  recipe.bitsPerPixel = 24;
  recipe.pixels = Rows24(std::vector<std::vector<uint32_t>>(
      static_cast<size_t>(height), std::vector<uint32_t>(static_cast<size_t>(width), rgb)));
  // The AND mask has one bit per pixel in rows padded to 32 bits: width 5 gives 4 bytes per row,
  // width 40 gives 8.
  const size_t stride = (static_cast<size_t>(width) + 31) / 32 * 4;
  std::string mask(stride * static_cast<size_t>(height), '\0');
  // Rows are stored bottom-up, so with height 4 the top row (maskY 0) is stored row 3.
  const size_t storedRow = static_cast<size_t>(height - 1 - maskY);  // bottom-up
  // Bits run from the most significant bit: maskX 10 sets bit 0x20 in the row's second byte.
  mask[storedRow * stride + static_cast<size_t>(maskX) / 8] =
      static_cast<char>(0x80 >> (maskX % 8));
  // The mask goes after the colour rows as part of the pixels, so the header's image-size field
  // counts both.
  recipe.pixels += mask;
  return Dib(recipe);
}

Bytes Pcx(const PcxRecipe& recipe) {
  ByteWriter w;
  // Byte 0x0A, then the version, encoding 1 (run-length) and the bits per pixel.
  w.U8(0x0A).U8(recipe.version).U8(1).U8(recipe.bitsPerPixel);
  w.U16(0).U16(0).U16(recipe.xMax).U16(recipe.yMax).U16(72).U16(72);
  // A zeroed 48-byte 16-colour palette, a reserved 0, one plane, the bytes per line and palette
  // type 1.
  w.Zeros(48).U8(0).U8(1).U16(recipe.bytesPerLine).U16(1);
  // At this point 70 bytes have been written, so 58 zeros pad the header to its fixed 128 bytes.
  w.Zeros(128 - w.size());
  w.Raw(recipe.encoded);
  if (recipe.withPalette) {
    // The trailing palette is 0x0C and then 256 triples in R, G, B order; entries past the
    // recipe's list are zero, and any beyond 256 are dropped.
    w.U8(0x0C);
    for (size_t i = 0; i < 256; ++i) {
      const uint32_t c = i < recipe.palette.size() ? recipe.palette[i] : 0;
      w.U8(c >> 16).U8(c >> 8).U8(c);
    }
  }
  return Bytes(w.str());
}

Bytes Jpeg(int width, int height, JpegModel model, uint32_t (*colour)(int x, int y),
           bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  const int components = model == JpegModel::Rgb ? 3 : model == JpegModel::Grey ? 1 : 4;
  cinfo.input_components = components;
  cinfo.in_color_space = model == JpegModel::Rgb    ? JCS_RGB
                         : model == JpegModel::Grey ? JCS_GRAYSCALE
                                                    : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  // TRUE keeps the quantisation tables within baseline limits at quality 100.
  jpeg_set_quality(&cinfo, 100, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  // One scanline buffer is refilled for every row and handed to libjpeg a row at a time.
  std::vector<unsigned char> row(static_cast<size_t>(width * components));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colour(x, y);
      unsigned char* p = row.data() + x * components;
      if (model == JpegModel::Rgb) {
        p[0] = c >> 16 & 0xFF, p[1] = c >> 8 & 0xFF, p[2] = c & 0xFF;
      } else if (model == JpegModel::Grey) {
        p[0] = c & 0xFF;
      } else {
        // CMYK takes all four bytes of the value, C from the top byte.
        p[0] = c >> 24, p[1] = c >> 16 & 0xFF, p[2] = c >> 8 & 0xFF, p[3] = c & 0xFF;
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The library allocates the memory destination's buffer, so it is freed once Bytes has been
  // built from it.
  Bytes out(buffer, size);
  std::free(buffer);
  return out;
}

namespace {

void WriteToString(png_structp png, png_bytep data, size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void FlushNothing(png_structp) {}

// Returning the full length tells giflib every byte was written.
int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

ColorMapObject* MakeColourMap(const std::vector<uint32_t>& colours) {
  // A null map is what giflib takes as having no colour table, for the screen and for a frame
  // alike.
  if (colours.empty()) return nullptr;
  std::vector<GifColorType> entries;
  for (uint32_t c : colours) {
    entries.push_back(GifColorType{static_cast<GifByteType>(c >> 16),
                                   static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)});
  }
  return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

}  // namespace

Bytes Png(const PngRecipe& recipe) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // The write callbacks send the encoded file into `out` instead of a FILE.
  png_set_write_fn(png, &out, WriteToString, FlushNothing);
  png_set_IHDR(png, info, recipe.width, recipe.height, recipe.bitDepth, recipe.colourType,
               recipe.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  for (uint32_t c : recipe.palette) {
    palette.push_back(png_color{static_cast<png_byte>(c >> 16), static_cast<png_byte>(c >> 8),
                                static_cast<png_byte>(c)});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  std::vector<png_byte> alpha(recipe.transparency.begin(), recipe.transparency.end());
  if (!alpha.empty()) {
    // Each tRNS byte is the alpha of the palette entry at the same index; the null is the
    // single-colour transparency that other colour types use.
    png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
  }
  png_write_info(png, info);
  // The rows are copied because libpng wants non-const row pointers.
  std::vector<std::string> rows = recipe.rows;
  std::vector<png_bytep> pointers;
  for (std::string& row : rows)
    pointers.push_back(reinterpret_cast<png_bytep>(row.data()));
  // png_write_image runs the Adam7 passes itself, so rows stay in plain top-to-bottom order,
  // unlike the GIF path below.
  png_write_image(png, pointers.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return Bytes(std::move(out));
}

Bytes Gif(const GifRecipe& recipe) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteGifBytes, &error);
  // GIF89 is needed for the graphics control extension written before each frame.
  EGifSetGifVersion(gif, true);
  ColorMapObject* global = MakeColourMap(recipe.globalColours);
  EGifPutScreenDesc(gif, recipe.width, recipe.height, 8, 0, global);
  for (const GifFrameRecipe& frame : recipe.frames) {
    // Disposal goes in bits 2 to 4 and the transparency flag in bit 0, and the delay is
    // little-endian: disposal 2, transparent index 3 and delay 150 give 0x09, 0x96, 0x00, 3.
    const GifByteType control[4] = {
        static_cast<GifByteType>(frame.disposal << 2 | (frame.transparentIndex >= 0 ? 1 : 0)),
        static_cast<GifByteType>(frame.delayHundredths & 0xFF),
        static_cast<GifByteType>(frame.delayHundredths >> 8),
        static_cast<GifByteType>(frame.transparentIndex >= 0 ? frame.transparentIndex : 0)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
    ColorMapObject* local = MakeColourMap(frame.localColours);
    EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced,
                     local);
    // The encoder takes rows in the order they are stored; for an interlaced frame that is
    // the order of the four passes.
    std::vector<int> order;
    if (frame.interlaced) {
      // For a 10-row frame the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < frame.height; y += step[pass])
          order.push_back(y);
      }
    } else {
      for (int y = 0; y < frame.height; ++y)
        order.push_back(y);
    }
    for (int y : order) {
      // Indices are row-major, so row y is the slice from y * width to (y + 1) * width.
      std::vector<GifPixelType> line(frame.indices.begin() + y * frame.width,
                                     frame.indices.begin() + (y + 1) * frame.width);
      EGifPutLine(gif, line.data(), frame.width);
    }
    GifFreeMapObject(local);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(global);
  return Bytes(std::move(out));
}

// A chunk is a 4-byte big-endian length, a 4-byte type, the data and a CRC over type and data; for
// IHDR at offset 8 with length 13 the CRC covers 17 bytes from 12 and is written big-endian at 29.
void FixPngCrc(std::string& png, size_t chunkOffset) {
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(png[i])); };
  const uint32_t length = byte(chunkOffset) << 24 | byte(chunkOffset + 1) << 16 |
                          byte(chunkOffset + 2) << 8 | byte(chunkOffset + 3);
  const auto* start = reinterpret_cast<const Bytef*>(png.data() + chunkOffset + 4);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, start, length + 4));
  const size_t at = chunkOffset + 8 + length;
  for (int i = 0; i < 4; ++i)
    png[at + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
}

}  // namespace quorvane::test_support
