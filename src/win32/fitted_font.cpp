/*
 * Finds a smaller copy of a font that makes text fit. It first steps the pixel size down one at a
 * time from just below the base font's em height to kSmallestLegiblePixels. If nothing fits there,
 * it narrows the average character width at that size from 99% down to 50%. The caller owns each
 * font returned, and an empty result means the base font already fits.
 */
#include "win32/fitted_font.h"

#include <algorithm>

namespace quorvane::win32 {
namespace {

// Narrower than half its width, a glyph is no longer readable either.
constexpr int kNarrowestStretch = 50;

struct Metrics {
  int emPixels = 0;
  int averageWidth = 0;
};

Metrics MetricsOf(HFONT font) {
  WindowDc screen(nullptr);
  SelectedObject selected(screen.get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.get(), &metrics);
  // The em height is the cell height without internal leading: with tmHeight 16 and leading 3 it
  // is 13, and the search then tries 12, 11 and 10.
  return {metrics.tmHeight - metrics.tmInternalLeading, metrics.tmAveCharWidth};
}

}  // namespace

int TextWidth(HFONT font, std::wstring_view sample) {
  WindowDc screen(nullptr);
  SelectedObject selected(screen.get(), font);
  SIZE size{};
  GetTextExtentPoint32W(screen.get(), sample.data(), static_cast<int>(sample.size()), &size);
  return size.cx;
}

UniqueFont FittedFont(HFONT base, std::wstring_view sample, int width) {
  return FittedFont(
      base, [&](HFONT font) { return TextWidth(font, sample) <= width; }, true);
}

UniqueFont FittedFont(HFONT base, const std::function<bool(HFONT)>& fits, bool narrow) {
  // Null base, or a base that already fits, gives an empty font, and the caller keeps using the
  // base.
  if (base == nullptr || fits(base)) return {};
  LOGFONTW description{};
  if (GetObjectW(base, sizeof description, &description) == 0) return {};
  const Metrics own = MetricsOf(base);
  // A negative height asks for the em height, the size that the pixel size of a font means.
  description.lfWidth = 0;
  for (int pixels = own.emPixels - 1; pixels >= kSmallestLegiblePixels; --pixels) {
    description.lfHeight = -pixels;
    UniqueFont font(CreateFontIndirectW(&description));
    if (font && fits(font.get())) return font;
  }
  // A base already below the floor keeps its own size here instead of being enlarged to it.
  description.lfHeight = -std::min(own.emPixels, kSmallestLegiblePixels);
  UniqueFont font(CreateFontIndirectW(&description));
  if (!font || !narrow) return font;
  const int normal = MetricsOf(font.get()).averageWidth;
  for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
    // At least 1, because an lfWidth of 0 asks for the default width: an average of 5 at 99% gives
    // 4, and at 50% gives 2.
    description.lfWidth = std::max(1, normal * stretch / 100);
    UniqueFont narrowed(CreateFontIndirectW(&description));
    if (!narrowed) continue;
    const bool fit = fits(narrowed.get());
    // Each narrowed font replaces the previous one even when it does not fit, so when no stretch
    // fits, the 50% font is returned.
    font = std::move(narrowed);
    if (fit) break;
  }
  return font;
}

}  // namespace quorvane::win32
