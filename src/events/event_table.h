// Which event of which control starts which handler. Both windows walk this table to learn
// which signals of their toolkit to listen to; no other event of any control is handled.
#pragma once
// moc cannot read identifiers spelled outside ASCII and needs nothing from here (see
// controls/controls.h).
#ifndef Q_MOC_RUN

#include <array>
#include <optional>

#include "layout/window_layout.h"

namespace quorvane {

// The events of a control that can start a handler.
enum class ControlEvent { Clicked, GotFocus, LeftMousePressed };

// The handlers of the table: each runs one workflow to its end, or empties the log.
enum class Handler {
  QueryVideo,
  SubmitLogin,
  Logout,
  FetchCaptchaOnFocus,  // FetchCaptcha, as started by the captcha box gaining the focus
  FetchCaptchaOnPress,  // FetchCaptcha, as started by a press on the captcha picture
  ClearLog,
};

struct EventRow {
  ControlId control;
  ControlEvent event;
  Handler handler;
};

inline constexpr std::array<EventRow, 6> kEventTable = {{
    {Button::按钮2, ControlEvent::Clicked, Handler::QueryVideo},
    {Button::按钮1, ControlEvent::Clicked, Handler::SubmitLogin},
    {Button::按钮3, ControlEvent::Clicked, Handler::Logout},
    {EditBox::编辑框5, ControlEvent::GotFocus, Handler::FetchCaptchaOnFocus},
    {PictureBox::图片框2, ControlEvent::LeftMousePressed, Handler::FetchCaptchaOnPress},
    {Button::清空内容, ControlEvent::Clicked, Handler::ClearLog},
}};

// The handler of an event of a control; nothing when the table does not handle that event.
constexpr std::optional<Handler> HandlerFor(ControlId control, ControlEvent event) {
  for (const EventRow& row : kEventTable) {
    if (row.control == control && row.event == event) return row.handler;
  }
  return std::nullopt;
}

}  // namespace quorvane

#endif  // Q_MOC_RUN
