// A connection of the test's own to the X server named by DISPLAY, as another program on the
// desktop has, with the root window of its screen.
#pragma once

#include <cstdint>

struct xcb_connection_t;
struct xcb_selection_request_event_t;

namespace quorvane::query_test {

class X11Connection {
 public:
  X11Connection();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  // False where the display could not be reached or has no such screen; then nothing else may be
  // asked of it.
  bool ok() const { return root_ != 0; }
  xcb_connection_t* get() const { return connection_; }
  uint32_t root() const { return root_; }

  // The atom of a name, made if the server does not know it yet; 0 when the server did not
  // answer.
  uint32_t Atom(const char* name) const;
  // Tells the program that asked for a selection that the text is in `property` of its window,
  // or, with XCB_NONE, that it cannot be had in the type asked for.
  void AnswerSelectionRequest(const xcb_selection_request_event_t& request,
                              uint32_t property) const;

 private:
  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
};

}  // namespace quorvane::query_test
