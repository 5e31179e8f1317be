/*
 * Holds one xcb connection to the X server that the DISPLAY variable names, and finds the root
 * window of its preferred screen. Atom interns names on that connection. AnswerSelectionRequest
 * sends the requestor a SelectionNotify and flushes the connection.
 */
#include "x11_connection.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace quorvane::query_test {

X11Connection::X11Connection() {
  int screenNumber = 0;
  // Never null: a failed connection is an object of its own, disconnected all the same.
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) return;
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  // xcb_connect set screenNumber to the preferred screen, so the iterator steps that far. If there
  // are fewer screens, root_ is left unset.
  for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
    xcb_screen_next(&screens);
  if (screens.rem > 0) root_ = screens.data->root;
}

X11Connection::~X11Connection() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

uint32_t X11Connection::Atom(const char* name) const {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  // A null reply means the request failed, and 0 is returned as the atom.
  if (reply == nullptr) return 0;
  const uint32_t atom = reply->atom;
  // xcb allocates the reply with malloc, so the caller must free it.
  std::free(reply);
  return atom;
}

void X11Connection::AnswerSelectionRequest(const xcb_selection_request_event_t& request,
                                           uint32_t property) const {
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  // Under ICCCM, a property of None (0) tells the requestor that the conversion was refused.
  notify.property = property;
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  // Without the flush, the event could stay buffered until the next request.
  xcb_flush(connection_);
}

}  // namespace quorvane::query_test
