/*
 * Finds a font whose advance for a caption fits a width. FittedFont first tries the base font,
 * then smaller pixel sizes down to kSmallestLegiblePixels, then narrower stretches at that size.
 * FitCaption picks the width available for a button or a label and applies the result.
 */
#include "qt/fitted_font.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

namespace quorvane {
namespace {

// Narrower than half its width, a glyph is no longer readable either.
constexpr int kNarrowestStretch = 50;

bool Fits(const QFont& font, const QString& sample, qreal width, const QPaintDevice* device) {
  // QFontMetricsF needs a non-const device, though it only reads its resolution.
  return QFontMetricsF(font, const_cast<QPaintDevice*>(device)).horizontalAdvance(sample) <= width;
}

}  // namespace

QFont FittedFont(const QFont& base, const QString& sample, qreal width,
                 const QPaintDevice* device) {
  if (Fits(base, sample, width, device)) return base;
  QFont font = base;
  // QFontInfo gives the pixel size the base font really resolves to, even when the font was set in
  // points.
  const int own = QFontInfo(base).pixelSize();
  for (int pixels = own - 1; pixels >= kSmallestLegiblePixels; --pixels) {
    font.setPixelSize(pixels);
    if (Fits(font, sample, width, device)) return font;
  }
  // If the base is already smaller than the floor, it keeps its own size instead of growing.
  font.setPixelSize(std::min(own, kSmallestLegiblePixels));
  for (int stretch = 99; stretch > kNarrowestStretch; --stretch) {
    font.setStretch(stretch);
    if (Fits(font, sample, width, device)) return font;
  }
  // This font is returned even if the sample still does not fit.
  font.setStretch(kNarrowestStretch);
  return font;
}

int CaptionWidth(const QPushButton& button) {
  const QStyle* style = button.style();
  return button.width() - 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                               style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button));
}

void FitCaption(QWidget* control) {
  // Starting from the parent's font means fitting again starts from the unshrunk font, not from
  // one an earlier call already shrank.
  const QFont base =
      control->parentWidget() != nullptr ? control->parentWidget()->font() : control->font();
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    button->setFont(FittedFont(base, button->text(), CaptionWidth(*button), button));
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setFont(FittedFont(base, label->text(), label->contentsRect().width(), label));
  }
}

}  // namespace quorvane
