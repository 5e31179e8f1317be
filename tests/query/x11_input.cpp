/*
 * Drives the display as a user and as another program, each class on a connection of its own.
 * X11Input has the server make pointer and key events through XTEST, with a pause after each step.
 * It finds keycodes in the server's keyboard mapping, moves the focus to a tiny window of its own
 * and back, and sends a close request. Sync waits for a reply, so it returns only once the server
 * has done everything sent before it. X11Clipboard owns CLIPBOARD with a hidden window and answers
 * SelectionRequests on a background thread, while Copy sets the text under a mutex that the thread
 * also takes.
 */
#include "x11_input.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <vector>

namespace quorvane::query_test {
namespace {

using namespace std::chrono_literals;

// A pause between the steps of a gesture, as a hand makes; the window sees each step apart.
constexpr auto kBetweenSteps = 10ms;

}  // namespace

X11Input::X11Input() {
  if (!x11_.ok()) return;
  const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(x11_.get(), &xcb_test_id);
  // XTEST must be present on the server, not only in the library; without it ok_ stays false and
  // the destructor skips its Sync.
  ok_ = xtest != nullptr && xtest->present;
}

X11Input::~X11Input() {
  // What was sent is done before the connection, and the window of its own, go.
  if (ok_) Sync();
}

void X11Input::Sync() {
  // The server answers requests in order, so when the reply to GetInputFocus comes, every earlier
  // request is done. The reply is freed unread.
  std::free(xcb_get_input_focus_reply(x11_.get(), xcb_get_input_focus(x11_.get()), nullptr));
}

void X11Input::Fake(uint8_t type, uint8_t detail) {
  // Key and button events ignore the window and the coordinates, so zeros go there.
  xcb_test_fake_input(x11_.get(), type, detail, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(x11_.get());
  std::this_thread::sleep_for(kBetweenSteps);
}

void X11Input::Click(QPoint onScreen) {
  // Motion relative to the root moves the pointer to absolute screen coordinates before the button
  // goes down.
  xcb_test_fake_input(x11_.get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, x11_.root(),
                      static_cast<int16_t>(onScreen.x()), static_cast<int16_t>(onScreen.y()), 0);
  xcb_flush(x11_.get());
  std::this_thread::sleep_for(kBetweenSteps);
  Fake(XCB_BUTTON_PRESS, 1);
  Fake(XCB_BUTTON_RELEASE, 1);
}

uint8_t X11Input::Keycode(uint32_t keysym) {
  const xcb_setup_t* setup = xcb_get_setup(x11_.get());
  const uint8_t first = setup->min_keycode;
  // Counts keycodes from min to max inclusive: from 8 to 255 that is 248, which fits in uint8_t.
  const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
  xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
      x11_.get(), xcb_get_keyboard_mapping(x11_.get(), first, count), nullptr);
  // 0 stands for no keycode, here and when no key matches.
  if (mapping == nullptr) return 0;
  const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
  const int perKeycode = mapping->keysyms_per_keycode;
  uint8_t found = 0;
  // Stops at the first match, looking only at the first of the perKeycode symbols of each key.
  for (int key = 0; key < count && found == 0; ++key) {
    // The unshifted symbol of each key.
    if (keysyms[key * perKeycode] == keysym) found = static_cast<uint8_t>(first + key);
  }
  std::free(mapping);
  return found;
}

void X11Input::Press(std::initializer_list<uint32_t> keysyms) {
  // All keycodes are looked up first, so the mapping round trips come before any key goes down
  // rather than between presses.
  std::vector<uint8_t> keycodes;
  for (uint32_t keysym : keysyms)
    keycodes.push_back(Keycode(keysym));
  for (uint8_t keycode : keycodes)
    Fake(XCB_KEY_PRESS, keycode);
  // Releasing in reverse keeps modifiers held: {Control, v} presses Control and then v, and
  // releases v and then Control.
  for (auto keycode = keycodes.rbegin(); keycode != keycodes.rend(); ++keycode)
    Fake(XCB_KEY_RELEASE, *keycode);
}

// The cast through unsigned char keeps bytes above 127 from turning negative.
void X11Input::Type(const std::string& text) {
  // Letters and digits have keysyms equal to their ASCII codes.
  for (char c : text)
    Press({static_cast<uint32_t>(static_cast<unsigned char>(c))});
}

void X11Input::FocusElsewhere() {
  // The window is made once and reused; being override-redirect, it is not moved by any window
  // manager.
  if (elsewhere_ == 0) {
    elsewhere_ = xcb_generate_id(x11_.get());
    const uint32_t overrideRedirect = 1;
    xcb_create_window(x11_.get(), XCB_COPY_FROM_PARENT, elsewhere_, x11_.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    xcb_map_window(x11_.get(), elsewhere_);
  }
  // With PointerRoot as the revert target, the focus follows the pointer if this window goes away.
  xcb_set_input_focus(x11_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, elsewhere_, XCB_CURRENT_TIME);
  Sync();
}

void X11Input::FocusBack(uint32_t window) {
  xcb_set_input_focus(x11_.get(), XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
  Sync();
}

// Like a window manager's close, but Sync makes it return only after the server has handled the
// request.
void X11Input::AskToClose(uint32_t window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = x11_.Atom("WM_PROTOCOLS");
  message.data.data32[0] = x11_.Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  xcb_send_event(x11_.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  Sync();
}

X11Clipboard::X11Clipboard() {
  if (!x11_.ok()) return;
  window_ = xcb_generate_id(x11_.get());
  // Input-only, off screen and unmapped, it exists only to own the selection and receive requests.
  xcb_create_window(x11_.get(), XCB_COPY_FROM_PARENT, window_, x11_.root(), -10, -10, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_flush(x11_.get());
  // From here Serve runs beside Copy on the same connection; text_ is shared under mutex_.
  server_ = std::thread([this] { Serve(); });
}

X11Clipboard::~X11Clipboard() {
  // Serve checks stop_ at least every 2 ms while idle, so the join does not wait long.
  stop_ = true;
  // joinable is false when the constructor returned early without a display.
  if (server_.joinable()) server_.join();
}

void X11Clipboard::Copy(const std::string& text) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The text is set before ownership is claimed, so no request after the claim sees the old
    // text.
    text_ = text;
  }
  xcb_set_selection_owner(x11_.get(), window_, x11_.Atom("CLIPBOARD"), XCB_CURRENT_TIME);
  xcb_flush(x11_.get());
}

void X11Clipboard::Serve() {
  const uint32_t targets = x11_.Atom("TARGETS");
  const uint32_t utf8 = x11_.Atom("UTF8_STRING");
  while (!stop_) {
    xcb_generic_event_t* event = xcb_poll_for_event(x11_.get());
    if (event == nullptr) {
      std::this_thread::sleep_for(2ms);
      continue;
    }
    if ((event->response_type & 0x7f) == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      const uint32_t property = request->property != XCB_NONE ? request->property : request->target;
      uint32_t answered = property;
      // TARGETS gets the two offered types as 32-bit atoms, which is how a pasting program learns
      // that UTF8_STRING is there.
      if (request->target == targets) {
        const uint32_t offered[] = {targets, utf8};
        xcb_change_property(x11_.get(), XCB_PROP_MODE_REPLACE, request->requestor, property,
                            XCB_ATOM_ATOM, 32, 2, offered);
      } else if (request->target == utf8) {
        // The lock is held across the write, so Copy cannot replace text_ while its bytes go out.
        const std::lock_guard<std::mutex> lock(mutex_);
        xcb_change_property(x11_.get(), XCB_PROP_MODE_REPLACE, request->requestor, property, utf8,
                            8, static_cast<uint32_t>(text_.size()), text_.data());
      } else {
        // Any other target is refused: answering with None tells the requestor that the conversion
        // failed.
        answered = XCB_NONE;
      }
      x11_.AnswerSelectionRequest(*request, answered);
    }
    std::free(event);
  }
}

}  // namespace quorvane::query_test
