#include "win32/window_font.h"

namespace quorvane::win32 {

UniqueFont SystemMessageFont(UINT dpi) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) {
    if (HFONT font = CreateFontIndirectW(&metrics.lfMessageFont)) return UniqueFont(font);
  }
  // A stock object is never deleted, so a copy of it is made for the owner to free.
  LOGFONTW fallback{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(fallback), &fallback);
  return UniqueFont(CreateFontIndirectW(&fallback));
}

}  // namespace quorvane::win32
