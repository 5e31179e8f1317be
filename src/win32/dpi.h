// The layout is kept in 96-dots-per-inch units and scaled by the window's own resolution.
#pragma once

#include <windows.h>

#include "layout/window_layout.h"

namespace quorvane::win32 {

inline constexpr UINT kBaseDpi = USER_DEFAULT_SCREEN_DPI;

// `value` at 96 dots per inch, at `dpi`, rounded to the nearest pixel.
inline int Scaled(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), kBaseDpi); }

// The control's place in the parent's client area at `dpi`.
inline RECT ScaledPlace(const ControlPlace& place, UINT dpi) {
  const int left = Scaled(place.x, dpi);
  const int top = Scaled(place.y, dpi);
  return RECT{left, top, left + Scaled(place.width, dpi), top + Scaled(place.height, dpi)};
}

}  // namespace quorvane::win32
