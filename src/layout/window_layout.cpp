#include "layout/window_layout.h"

#include <algorithm>

namespace quorvane {
namespace {

// Each row's name spells its enum value, so that the control a test or the tour finds by name is
// the one the workflows write to through that value.
constexpr bool NameSpellsId(const ControlPlace& place) {
  constexpr std::string_view kStems[] = {"编辑框", "编辑框", "按钮", "图片框", "标签"};
  if (place.id.kind == ControlKind::Button && place.id.slot == static_cast<int>(Button::清空内容)) {
    return place.name == "清空内容";
  }
  const std::string_view stem = kStems[static_cast<int>(place.id.kind)];
  return place.name.size() == stem.size() + 1 && place.name.substr(0, stem.size()) == stem &&
         place.name.back() == '1' + place.id.slot;
}

// Only edit boxes have edit settings, and the log box is the one multi-line box.
constexpr bool SettingsFitKind(const ControlPlace& place) {
  const EditSettings& edit = place.edit;
  const bool isEdit =
      place.id.kind == ControlKind::LogBox || place.id.kind == ControlKind::LineEdit;
  if (!isEdit) return !edit.multiLine && !edit.password && edit.typingLimit == 0;
  return edit.multiLine == (place.id.kind == ControlKind::LogBox) && edit.typingLimit >= 0;
}

// A screen reader on Windows names an edit box by the label created right before it.
constexpr bool LabelsPrecedeTheirBoxes() {
  for (size_t at = 1; at < kControlPlaces.size(); ++at) {
    const ControlPlace& place = kControlPlaces[at];
    if (place.id.kind != ControlKind::LineEdit) continue;
    const ControlPlace& before = kControlPlaces[at - 1];
    if (before.id.kind != ControlKind::Label) return false;
    // "AV号:" names "AV号": the label's text less its colon.
    if (before.caption.substr(0, before.caption.size() - 1) != place.accessibleName) return false;
  }
  return true;
}

constexpr bool TableIsSound() {
  for (const ControlPlace& place : kControlPlaces) {
    if (!NameSpellsId(place) || !SettingsFitKind(place)) return false;
    if (&PlaceOf(place.id) != &place) return false;  // each control once
  }
  return LabelsPrecedeTheirBoxes();
}
static_assert(TableIsSound());

}  // namespace

ScreenPoint CentredTopLeft(int screenWidth, int screenHeight, int outerWidth, int outerHeight) {
  return ScreenPoint{std::max((screenWidth - outerWidth) / 2, 0),
                     std::max((screenHeight - outerHeight) / 2, 0)};
}

}  // namespace quorvane
