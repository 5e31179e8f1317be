// The window and its fifteen controls as every front end builds them: where each control sits,
// what it says at start, how it takes its text and what a screen reader calls it. This is the
// only place that knows a pixel or a setting of the layout; each window builds its controls by
// walking the table and reads nothing of it from anywhere else.
#pragma once

// moc cannot read identifiers spelled outside ASCII and needs nothing from here (see
// controls/controls.h).
#ifndef Q_MOC_RUN

#include <array>
#include <string_view>

#include "controls/controls.h"

namespace quorvane {

// The labels beside the edit boxes; only the window knows them.
enum class Label { 标签1, 标签2, 标签3, 标签4 };

enum class ControlKind { LogBox, LineEdit, Button, PictureBox, Label };

// A control as its enum value: the kind of control follows from which enum it belongs to, and
// the value is where the window keeps it.
struct ControlId {
  constexpr ControlId(EditBox box)
      : kind(box == EditBox::编辑框1 ? ControlKind::LogBox : ControlKind::LineEdit),
        slot(static_cast<int>(box)) {}
  constexpr ControlId(Button button) : kind(ControlKind::Button), slot(static_cast<int>(button)) {}
  constexpr ControlId(PictureBox box)
      : kind(ControlKind::PictureBox), slot(static_cast<int>(box)) {}
  constexpr ControlId(Label label) : kind(ControlKind::Label), slot(static_cast<int>(label)) {}

  friend constexpr bool operator==(ControlId, ControlId) = default;

  ControlKind kind;
  int slot;
};

// How an edit box takes its text. Every box is editable by the user, shows black text on white
// in a sunken border, and takes whatever the program writes into it, whole.
struct EditSettings {
  // Several lines with a vertical scroll bar, long lines wrapped at the box's width, and Enter
  // inserting a line break; a single-line box leaves Enter alone.
  bool multiLine = false;
  // Every character shows as kPasswordCharacter; reading the box gives the characters typed.
  bool password = false;
  // How many characters the user may type; 0 for no limit. Program writes are never cut, and
  // after a longer one the user may delete but not add until the text is under the limit.
  int typingLimit = 0;
};

inline constexpr EditSettings kSingleLineBox{};
inline constexpr EditSettings kLogBox{.multiLine = true};
inline constexpr EditSettings kPasswordBox{.password = true};
inline constexpr EditSettings kCaptchaBox{.typingLimit = 7};

inline constexpr char kPasswordCharacter = '*';

struct ControlPlace {
  std::string_view name;  // the control's name, also its object name in the toolkit (UTF-8)
  ControlId id;
  int x, y, width, height;   // relative to the window's client area, at 96 dots per inch
  std::string_view caption;  // caption, label text or initial content (UTF-8); may be empty
  // What a screen reader announces, where the caption does not say it: for an edit box the text
  // of the label beside it, for the log and the pictures what they hold.
  std::string_view accessibleName = {};
  EditSettings edit = {};  // for edit boxes only
};

// The window's outer size, frame and title bar included, and the client size that gives it
// with a Windows-like frame: 3 pixels at the left, the right and the bottom, and a 25-pixel
// title bar on top of the 3-pixel frame. The log box then ends exactly at the client's bottom
// (208 + 392 = 600); its 752-pixel width passes the 744-pixel client, so its right edge is cut.
inline constexpr int kOuterWidth = 750;
inline constexpr int kOuterHeight = 628;
inline constexpr int kClientWidth = 744;
inline constexpr int kClientHeight = 600;

inline constexpr std::string_view kWindowTitle = "QuorvaneV1.5";

// The controls in the order they are created, which is also the order Tab walks the focus:
// query first, then the login fields, the login buttons and the log box last. 编辑框5 comes
// after the other login fields on purpose: every focus it gains fetches a captcha, so it must
// never be the control that gets the focus when the window is activated or when the focused
// button is disabled. Each label comes right before its edit box, which is how a screen reader
// on Windows finds an edit box's name.
inline constexpr std::array<ControlPlace, 15> kControlPlaces = {{
    {"标签2", Label::标签2, 334, 16, 40, 24, "AV号:"},
    {"编辑框2", EditBox::编辑框2, 376, 8, 120, 32, "1219760", "AV号"},
    {"按钮2", Button::按钮2, 512, 8, 88, 32, "查询"},
    {"清空内容", Button::清空内容, 632, 8, 88, 32, "清空内容"},
    {"标签1", Label::标签1, 336, 64, 40, 24, "账号:"},
    {"编辑框3", EditBox::编辑框3, 376, 62, 120, 32, "", "账号"},
    {"标签3", Label::标签3, 337, 110, 39, 24, "密码:"},
    {"编辑框4", EditBox::编辑框4, 376, 104, 120, 32, "", "密码", kPasswordBox},
    {"标签4", Label::标签4, 328, 152, 48, 24, "验证码:"},
    {"编辑框5", EditBox::编辑框5, 376, 144, 56, 32, "", "验证码", kCaptchaBox},
    {"按钮1", Button::按钮1, 568, 144, 80, 40, "登录"},
    {"按钮3", Button::按钮3, 664, 144, 72, 40, "注销账号"},
    {"编辑框1", EditBox::编辑框1, 0, 208, 752, 392, "", "日志", kLogBox},
    {"图片框1", PictureBox::图片框1, 4, 16, 320, 180, "", "视频封面"},
    {"图片框2", PictureBox::图片框2, 440, 144, 112, 40, "", "验证码图片"},
}};

// The length of the rules the workflows frame the log with; the log box's font is chosen so
// that one fits a line.
inline constexpr int kLogRuleLength = 84;

// Below this a character of code page 936 becomes hard to read, so no text is set smaller
// (at 96 dots per inch).
inline constexpr int kSmallestLegiblePixels = 10;

// Edit boxes and buttons take the keyboard focus and are Tab stops; labels and pictures never.
constexpr bool TakesFocus(ControlKind kind) {
  return kind == ControlKind::LogBox || kind == ControlKind::LineEdit ||
         kind == ControlKind::Button;
}

// The row of a control; every control has exactly one.
constexpr const ControlPlace& PlaceOf(ControlId id) {
  for (const ControlPlace& place : kControlPlaces) {
    if (place.id == id) return place;
  }
  return kControlPlaces.front();  // not reached: the table holds every control
}

// What a screen reader announces for the control: its explicit name, else its caption.
constexpr std::string_view AccessibleName(const ControlPlace& place) {
  return place.accessibleName.empty() ? place.caption : place.accessibleName;
}

struct ScreenPoint {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(ScreenPoint, ScreenPoint) = default;
};

// The outer frame's top-left corner that centres a window of the given outer size on a screen
// of this size: ((screen − window) / 2) per axis with integer division. On a screen smaller
// than the window a coordinate is kept at 0, so that the title bar stays on the screen and the
// window can still be moved.
ScreenPoint CentredTopLeft(int screenWidth, int screenHeight, int outerWidth = kOuterWidth,
                           int outerHeight = kOuterHeight);

}  // namespace quorvane

#endif  // Q_MOC_RUN
