// Fonts that make a given text fit a given width, taken from the fonts' own metrics, so that
// the window keeps its pixel layout whatever font the system provides and at any scale.
#pragma once

#include <windows.h>

#include <functional>
#include <string_view>

#include "win32/handles.h"

namespace quorvane::win32 {

// Below this a character of code page 936 becomes hard to read, so no text is set smaller.
inline constexpr int kSmallestLegiblePixels = 10;

// The width in pixels of `sample` drawn in `font`.
int TextWidth(HFONT font, std::wstring_view sample);

// Empty when `sample` fits `width` pixels in `base`; otherwise a copy of `base` at the largest
// pixel size below it at which it fits, and where even kSmallestLegiblePixels is too wide, that
// size narrowed (down to half its width) until it fits.
UniqueFont FittedFont(HFONT base, std::wstring_view sample, int width);

// The same search with the test for fitting left to the caller, for text that a control lays out
// its own way. Without `narrow` (a control that takes only a font's face and size ignores its
// width) the search ends at kSmallestLegiblePixels, fitting or not.
UniqueFont FittedFont(HFONT base, const std::function<bool(HFONT)>& fits, bool narrow);

}  // namespace quorvane::win32
