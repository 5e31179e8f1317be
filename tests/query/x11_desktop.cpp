/*
 * Plays the desktop around a window on a live X server through a connection of its own: it lays a
 * covering window and takes it away, sends client messages as a window manager would, reads back
 * screen pixels, and acts as the source of an XDND drag. Each request is flushed at once, so the
 * window sees it without waiting. Events reach this connection because the constructor selects
 * structure notifications on the root window. PingAnswered and DropText both drain that one queue
 * with xcb_poll_for_event, so an event read and not used by either is freed and gone.
 */
#include "x11_desktop.h"

#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace quorvane::query_test {

X11Desktop::X11Desktop() {
  // With no connection nothing is selected, and ok() reports false for the caller to check.
  if (!x11_.ok()) return;
  // The ping's answer is sent to the root window, for whoever watches it or its children.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  // These masks on the root are what let PingAnswered see the window's reply, which comes back as
  // a ClientMessage sent to the root.
  xcb_change_window_attributes(x11_.get(), x11_.root(), XCB_CW_EVENT_MASK, &mask);
  xcb_flush(x11_.get());
}

void X11Desktop::Cover(QRect onScreen, uint32_t rgb) {
  // The id is kept in cover_ so that Uncover destroys exactly this window.
  cover_ = xcb_generate_id(x11_.get());
  // Override-redirect: no window manager places it; it lies exactly where it is put.
  const uint32_t values[] = {rgb, 1};
  // The values follow the order of the mask bits, back pixel first, as X requires; rgb goes in
  // unchanged as the pixel value.
  xcb_create_window(x11_.get(), XCB_COPY_FROM_PARENT, cover_, x11_.root(),
                    static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()),
                    static_cast<uint16_t>(onScreen.width()),
                    static_cast<uint16_t>(onScreen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(x11_.get(), cover_);
  xcb_flush(x11_.get());
}

void X11Desktop::Uncover() {
  // A second call, or one made before any Cover, does nothing.
  if (cover_ == 0) return;
  xcb_destroy_window(x11_.get(), cover_);
  xcb_flush(x11_.get());
  cover_ = 0;
}

// Builds a WM_PROTOCOLS ClientMessage with 32-bit data, in which data32[0] names the protocol. An
// empty event mask sends it only to the client that created the window.
void X11Desktop::Send(uint32_t window, uint32_t protocol, uint32_t data1, uint32_t data2) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = x11_.Atom("WM_PROTOCOLS");
  message.data.data32[0] = protocol;
  message.data.data32[1] = data1;
  message.data.data32[2] = data2;
  xcb_send_event(x11_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(x11_.get());
}

void X11Desktop::Ping(uint32_t window, uint32_t stamp) {
  // The stamp goes in data32[1] and the window in data32[2]; the program answers by sending the
  // same message to the root window.
  Send(window, x11_.Atom("_NET_WM_PING"), stamp, window);
}

bool X11Desktop::PingAnswered(uint32_t stamp) {
  const uint32_t ping = x11_.Atom("_NET_WM_PING");
  // Drains every queued event without blocking; events that are not a ping's answer are freed and
  // lost.
  while (xcb_generic_event_t* event = xcb_poll_for_event(x11_.get())) {
    // The high bit marks events another client sent with SendEvent, which the answered ping is, so
    // it is masked off.
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message->window == x11_.root() && message->data.data32[0] == ping) {
        // Only the last answer is kept: with stamps 7 and then 8 answered, PingAnswered(7) is
        // false and PingAnswered(8) is true.
        pingAnswered_ = true;
        answeredStamp_ = message->data.data32[1];
      }
    }
    std::free(event);
  }
  // A call with no new events returns what the kept state says, so callers can poll in a loop.
  return pingAnswered_ && answeredStamp_ == stamp;
}

void X11Desktop::RequestClose(uint32_t window) {
  Send(window, x11_.Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0);
}

int X11Desktop::PixelsOfColour(QRect onScreen, uint32_t rgb) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      x11_.get(),
      xcb_get_image(x11_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, x11_.root(),
                    static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()),
                    static_cast<uint16_t>(onScreen.width()),
                    static_cast<uint16_t>(onScreen.height()), ~0u),
      nullptr);
  // Null comes back when the server sends no image, for example for a rectangle that reaches past
  // the screen.
  if (image == nullptr) return -1;
  // A 24-bit screen hands out 32 bits a pixel, blue first.
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  int count = 0;
  // Steps four bytes at a time and stops before a partial pixel; the fourth byte is ignored, so
  // 0x00ff00 matches the bytes 00 ff 00 xx.
  for (int i = 0; i + 3 < length; i += 4) {
    const uint32_t pixel = static_cast<uint32_t>(data[i + 2]) << 16 |
                           static_cast<uint32_t>(data[i + 1]) << 8 | data[i];
    if (pixel == rgb) ++count;
  }
  std::free(image);
  return count;
}

// data32[0] carries the source window, which every XDND message names.
void X11Desktop::SendDnd(uint32_t window, const char* type, uint32_t source, uint32_t data1,
                         uint32_t data2, uint32_t data3, uint32_t data4) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = x11_.Atom(type);
  message.data.data32[0] = source;
  message.data.data32[1] = data1;
  message.data.data32[2] = data2;
  message.data.data32[3] = data3;
  message.data.data32[4] = data4;
  xcb_send_event(x11_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(x11_.get());
}

bool X11Desktop::DropText(uint32_t window, QPoint onScreen, const std::string& text) {
  const uint32_t status = x11_.Atom("XdndStatus");
  const uint32_t finished = x11_.Atom("XdndFinished");
  const uint32_t selection = x11_.Atom("XdndSelection");
  // The source window is off screen and never mapped; it only gives messages and selection
  // ownership an id.
  const uint32_t source = xcb_generate_id(x11_.get());
  xcb_create_window(x11_.get(), 0, source, x11_.root(), -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  // Owning XdndSelection makes the target's request for the text come here as a SelectionRequest.
  xcb_set_selection_owner(x11_.get(), source, selection, XCB_CURRENT_TIME);
  // Protocol version 5, the offered types in the message itself.
  SendDnd(window, "XdndEnter", source, 5u << 24, x11_.Atom("UTF8_STRING"),
          x11_.Atom("text/plain;charset=utf-8"), 0);
  // x goes in the high 16 bits and y in the low ones: the point (300, 200) becomes 0x012C00C8.
  SendDnd(window, "XdndPosition", source, 0,
          static_cast<uint32_t>(onScreen.x()) << 16 | static_cast<uint32_t>(onScreen.y()),
          XCB_CURRENT_TIME, x11_.Atom("XdndActionCopy"));

  // Waits for the window's answers, handing the text to whoever asks for the selection.
  bool accepted = false;
  // Only the first XdndStatus decides; any later one is ignored.
  bool answered = false;
  bool done = false;
  bool dropped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // xcb_poll_for_event does not block, so the loop sleeps 5 ms between polls, and the deadline
  // ends it if the target stays silent.
  while (!done && std::chrono::steady_clock::now() < deadline) {
    xcb_generic_event_t* event = xcb_poll_for_event(x11_.get());
    if (event == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    const int type = event->response_type & 0x7f;
    if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message->type == status && !answered) {
        answered = true;
        // Bit 0 of data32[1] tells whether the target would take the drop.
        accepted = (message->data.data32[1] & 1) != 0;
        if (accepted) {
          SendDnd(window, "XdndDrop", source, 0, XCB_CURRENT_TIME, 0, 0);
          dropped = true;
        } else {
          // A refused drag leaves with XdndLeave and the wait ends at once.
          SendDnd(window, "XdndLeave", source, 0, 0, 0, 0);
          done = true;
        }
      } else if (message->type == finished) {
        done = true;
      }
    } else if (type == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      // A requestor may leave the property None; the target atom then serves as the property name.
      const uint32_t property = request->property != XCB_NONE ? request->property : request->target;
      // The same bytes go out in whatever type was asked for, 8 bits per unit.
      xcb_change_property(x11_.get(), XCB_PROP_MODE_REPLACE, request->requestor, property,
                          request->target, 8, static_cast<uint32_t>(text.size()), text.data());
      x11_.AnswerSelectionRequest(*request, property);
    }
    std::free(event);
  }
  xcb_destroy_window(x11_.get(), source);
  xcb_flush(x11_.get());
  // True only when the target accepted, the drop was sent and XdndFinished came before the
  // deadline.
  return accepted && dropped && done;
}

}  // namespace quorvane::query_test
