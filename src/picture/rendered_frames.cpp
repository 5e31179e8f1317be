/*
 * Turns each decoded frame into opaque 0xFFRRGGBB pixels cropped to the box. RuleFor picks one
 * pixel rule from the picture's kind, and RenderFrames applies it to every pixel it keeps.
 * BlendPixel and BlendChannel do the alpha blending for the PNG rule and the icon rule.
 * PlayedDelayMs is separate: it only maps a GIF delay to the time it is shown.
 */
#include "picture/rendered_frames.h"

#include <algorithm>

#include "picture/picture.h"

namespace quorvane {
namespace {

// The four ways a pixel of some kind of picture becomes an opaque pixel over the background.
enum class PixelRule { Copy, Blend, GifTransparency, IconMask };

PixelRule RuleFor(PictureKind kind) {
  switch (kind) {
    case PictureKind::Png:
      return PixelRule::Blend;
    case PictureKind::Gif:
      return PixelRule::GifTransparency;
    case PictureKind::Ico:
    case PictureKind::Cur:
      return PixelRule::IconMask;
    case PictureKind::Bmp:
    case PictureKind::Jpeg:
    case PictureKind::Pcx:
      break;
  }
  return PixelRule::Copy;
}

// Each channel is blended on its own, and the result is always opaque whatever the alpha was.
uint32_t BlendPixel(uint32_t argb, uint32_t background) {
  const uint32_t alpha = argb >> 24;
  const uint32_t red = BlendChannel(alpha, (argb >> 16) & 0xFF, (background >> 16) & 0xFF);
  const uint32_t green = BlendChannel(alpha, (argb >> 8) & 0xFF, (background >> 8) & 0xFF);
  const uint32_t blue = BlendChannel(alpha, argb & 0xFF, background & 0xFF);
  return 0xFF000000u | (red << 16) | (green << 8) | blue;
}

// An icon whose colour data has no alpha at all (every alpha 0) is an old icon that relies on
// its mask alone; its pixels are opaque wherever the mask shows them.
bool IconHasAlpha(const std::vector<uint32_t>& pixels) {
  return std::any_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) != 0; });
}

}  // namespace

uint8_t BlendChannel(uint32_t alpha, uint32_t pixel, uint32_t background) {
  // The clamp keeps the unsigned 255 − alpha from wrapping; for example, alpha 128, pixel 255 and
  // background 0 give (32640 + 0) / 255 = 128.
  alpha = std::min(alpha, 255u);
  const uint32_t mixed = (alpha * pixel + (255 - alpha) * background) / 255;
  return static_cast<uint8_t>(std::min(mixed, 255u));
}

// For example, 0 and 10 become 100, 11 stays 11, and a negative delay also becomes 100.
int32_t PlayedDelayMs(int32_t delayMs) { return delayMs <= 10 ? 100 : delayMs; }

std::vector<RenderedFrame> RenderFrames(const DecodedPicture& picture, uint32_t background,
                                        int maxWidth, int maxHeight) {
  const int width = std::min(picture.width, maxWidth);
  const int height = std::min(picture.height, maxHeight);
  std::vector<RenderedFrame> shown;
  // A picture or a box with no area gives no frames at all, not empty ones.
  if (width <= 0 || height <= 0) return shown;
  // The crop keeps the picture's own rows, so source rows advance by the picture's full width, not
  // the cropped width.
  const size_t pictureWidth = static_cast<size_t>(picture.width);
  const size_t pixelCount = pictureWidth * static_cast<size_t>(picture.height);
  const PixelRule rule = RuleFor(picture.kind);
  // A mask is used only if it has exactly one entry per picture pixel; otherwise icon pixels fall
  // through to the alpha or copy branch.
  const bool maskUsable = picture.mask.size() == pixelCount;
  background &= 0xFFFFFF;

  shown.reserve(picture.frames.size());
  for (const PictureFrame& frame : picture.frames) {
    // A frame short of pixels would be a decoder fault; it is skipped rather than read past.
    if (frame.pixels.size() < pixelCount) continue;
    // Decided once per frame. An icon frame whose alphas are all 0 is copied as it is wherever the
    // mask shows it.
    const bool iconAlpha = rule == PixelRule::IconMask && IconHasAlpha(frame.pixels);
    RenderedFrame out{width, height, {}, frame.delayMs};
    out.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
      uint32_t* line = out.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
      const size_t rowStart = static_cast<size_t>(y) * pictureWidth;
      for (int x = 0; x < width; ++x) {
        // This index is into the full picture, so the same index also serves the mask.
        const size_t at = rowStart + static_cast<size_t>(x);
        const uint32_t argb = frame.pixels[at];
        uint32_t drawn = 0;
        switch (rule) {
          case PixelRule::Copy:
            drawn = argb;
            break;
          case PixelRule::Blend:
            drawn = BlendPixel(argb, background);
            break;
          case PixelRule::GifTransparency:
            drawn = (argb >> 24) == 0 ? background : argb;
            break;
          case PixelRule::IconMask:
            if (maskUsable && picture.mask[at] != 0) {
              drawn = background;
            } else {
              drawn = iconAlpha ? BlendPixel(argb, background) : argb;
            }
            break;
        }
        // Forcing the top byte makes copied JPEG, BMP and PCX pixels opaque too, whatever alpha
        // their decoder set.
        line[x] = 0xFF000000u | drawn;
      }
    }
    shown.push_back(std::move(out));
  }
  return shown;
}

}  // namespace quorvane
