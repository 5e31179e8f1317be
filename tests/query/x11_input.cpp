#include "x11_input.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace quorvane::query_test {
namespace {

using namespace std::chrono_literals;

// A pause between the steps of a gesture, as a hand makes; the window sees each step apart.
constexpr auto kBetweenSteps = 10ms;

uint32_t RootOf(xcb_connection_t* connection, int screenNumber) {
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
    xcb_screen_next(&screens);
  return screens.rem > 0 ? screens.data->root : 0;
}

uint32_t Intern(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  if (reply == nullptr) return 0;
  const uint32_t atom = reply->atom;
  std::free(reply);
  return atom;
}

}  // namespace

X11Input::X11Input() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  root_ = RootOf(connection_, screenNumber);
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
  ok_ = root_ != 0 && xtest != nullptr && xtest->present;
}

X11Input::~X11Input() {
  if (connection_ == nullptr) return;
  // What was sent is done before the connection, and the window of its own, go.
  if (ok_) Sync();
  xcb_disconnect(connection_);
}

void X11Input::Sync() {
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

void X11Input::Fake(uint8_t type, uint8_t detail) {
  xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
  std::this_thread::sleep_for(kBetweenSteps);
}

void X11Input::Click(QPoint onScreen) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()), 0);
  xcb_flush(connection_);
  std::this_thread::sleep_for(kBetweenSteps);
  Fake(XCB_BUTTON_PRESS, 1);
  Fake(XCB_BUTTON_RELEASE, 1);
}

uint8_t X11Input::Keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(connection_);
  const uint8_t first = setup->min_keycode;
  const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
  xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
      connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr);
  if (mapping == nullptr) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
  const int perKeycode = mapping->keysyms_per_keycode;
  uint8_t found = 0;
  for (int key = 0; key < count && found == 0; ++key) {
    // The unshifted symbol of each key.
    if (keysyms[key * perKeycode] == keysym) found = static_cast<uint8_t>(first + key);
  }
  std::free(mapping);
  return found;
}

void X11Input::Press(std::initializer_list<uint32_t> keysyms) {
  std::vector<uint8_t> keycodes;
  for (uint32_t keysym : keysyms)
    keycodes.push_back(Keycode(keysym));
  for (uint8_t keycode : keycodes)
    Fake(XCB_KEY_PRESS, keycode);
  for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode)
    Fake(XCB_KEY_RELEASE, *keycode);
}

void X11Input::Type(const std::string& text) {
  // Letters and digits have keysyms equal to their ASCII codes.
  for (char c : text)
    Press({static_cast<uint32_t>(static_cast<unsigned char>(c))});
}

void X11Input::FocusElsewhere() {
  if (elsewhere_ == 0) {
    elsewhere_ = xcb_generate_id(connection_);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, elsewhere_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_map_window(connection_, elsewhere_);
  }
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, elsewhere_, XCB_CURRENT_TIME);
  Sync();
}

void X11Input::FocusBack(uint32_t window) {
  xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  Sync();
}

void X11Input::AskToClose(uint32_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Intern(connection_, "WM_PROTOCOLS");
  message.data.data32[0] = Intern(connection_, "WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  Sync();
}

X11Clipboard::X11Clipboard() {
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  const uint32_t root = RootOf(connection_, screenNumber);
  if (root == 0) return;
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root, -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(connection_);
  server_ = std::thread([this] { Serve(); });
}

X11Clipboard::~X11Clipboard() {
  stop_ = true;
  if (server_.joinable()) server_.join();
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

void X11Clipboard::Copy(const std::string& text) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    text_ = text;
  }
  xcb_set_selection_owner(connection_, window_, Intern(connection_, "CLIPBOARD"), XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11Clipboard::Serve() {
  const uint32_t targets = Intern(connection_, "TARGETS");
  const uint32_t utf8 = Intern(connection_, "UTF8_STRING");
  while (!stop_) {
    xcb_generic_event_t* event = xcb_poll_for_event(connection_);
    if (event == nullptr) {
      std::this_thread::sleep_for(2ms);
      continue;
    }
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      const uint32_t property = request->property != XCB_NONE ? request->property : request->target;
      xcb_selection_notify_event_t notify{};
      notify.response_type = XCB_SELECTION_NOTIFY;
      notify.time = request->time;
      notify.requestor = request->requestor;
      notify.selection = request->selection;
      notify.target = request->target;
      notify.property = property;
      if (request->target == targets) {
        const uint32_t offered[] = {targets, utf8};
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                            XCB_ATOM_ATOM, 32, 2, offered);
      } else if (request->target == utf8) {
        const std::lock_guard<std::mutex> lock(mutex_);
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property, utf8,
                            8, static_cast<uint32_t>(text_.size()), text_.data());
      } else {
        notify.property = XCB_NONE;
      }
      xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&notify));
      xcb_flush(connection_);
    }
    std::free(event);
  }
}

}  // namespace quorvane::query_test
