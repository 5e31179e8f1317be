#include "x11_desktop.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quorvane::query_test {

X11Desktop::X11Desktop() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
    xcb_screen_next(&screens);
  if (screens.rem == 0) return;
  // The ping's answer is sent to the root window, for whoever watches it or its children.
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, screens.data->root, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
  root_ = screens.data->root;
}

X11Desktop::~X11Desktop() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

uint32_t X11Desktop::Atom(const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr) return 0;
  const uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

void X11Desktop::Cover(QRect onScreen, uint32_t rgb) {
  cover_ = xcb_generate_id(connection_);
  // Override-redirect: no window manager places it; it lies exactly where it is put.
  const uint32_t values[] = {rgb, 1};
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, cover_, root_,
                    static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()),
                    static_cast<uint16_t>(onScreen.width()),
                    static_cast<uint16_t>(onScreen.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  xcb_map_window(connection_, cover_);
  xcb_flush(connection_);
}

void X11Desktop::Uncover() {
  if (cover_ == 0) return;
  xcb_destroy_window(connection_, cover_);
  xcb_flush(connection_);
  cover_ = 0;
}

void X11Desktop::Send(uint32_t window, uint32_t protocol, uint32_t data1, uint32_t data2) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = protocol;
  message.data.data32[1] = data1;
  message.data.data32[2] = data2;
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

void X11Desktop::Ping(uint32_t window, uint32_t stamp) {
  Send(window, Atom("_NET_WM_PING"), stamp, window);
}

bool X11Desktop::PingAnswered(uint32_t stamp) {
  const uint32_t ping = Atom("_NET_WM_PING");
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
      if (message->window == root_ && message->data.data32[0] == ping) {
        pingAnswered_ = true;
        answeredStamp_ = message->data.data32[1];
      }
    }
    std::free(event);
  }
  return pingAnswered_ && answeredStamp_ == stamp;
}

void X11Desktop::RequestClose(uint32_t window) {
  Send(window, Atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME, 0);
}

int X11Desktop::PixelsOfColour(QRect onScreen, uint32_t rgb) {
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                    static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()),
                    static_cast<uint16_t>(onScreen.width()),
                    static_cast<uint16_t>(onScreen.height()), ~0u),
      nullptr);
  if (image == nullptr) return -1;
  // A 24-bit screen hands out 32 bits a pixel, blue first.
  const uint8_t* data = xcb_get_image_data(image);
  const int length = xcb_get_image_data_length(image);
  int count = 0;
  for (int i = 0; i + 3 < length; i += 4) {
    const uint32_t pixel = static_cast<uint32_t>(data[i + 2]) << 16 |
                           static_cast<uint32_t>(data[i + 1]) << 8 | data[i];
    if (pixel == rgb) ++count;
  }
  std::free(image);
  return count;
}

}  // namespace quorvane::query_test
