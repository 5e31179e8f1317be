// The desktop's side of an X11 session, for a test that runs the window on a real X server
// (Xvfb): another window laid over ours and taken away, the window manager's liveness ping and
// its request to close a window, and the pixels the screen shows.
#pragma once

#include <QRect>
#include <cstdint>

struct xcb_connection_t;

namespace quorvane::query_test {

class X11Desktop {
 public:
  // Connects to the display named by DISPLAY; ok() tells whether it worked.
  X11Desktop();
  ~X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  bool ok() const { return root_ != 0; }

  // Lays a window of one colour (0xRRGGBB) over a rectangle of the screen, or takes it away.
  void Cover(QRect onScreen, uint32_t rgb);
  void Uncover();
  // Sends _NET_WM_PING to a window with a time stamp, as a window manager asks whether the
  // program still responds.
  void Ping(uint32_t window, uint32_t stamp);
  // Whether the answer to the ping with this stamp has come back to the root window.
  bool PingAnswered(uint32_t stamp);
  // Asks a window to close, as the window manager does for its close button.
  void RequestClose(uint32_t window);
  // How many pixels of a rectangle of the screen show the colour (0xRRGGBB).
  int PixelsOfColour(QRect onScreen, uint32_t rgb);

 private:
  uint32_t Atom(const char* name);
  void Send(uint32_t window, uint32_t protocol, uint32_t data1, uint32_t data2);

  xcb_connection_t* connection_ = nullptr;
  uint32_t root_ = 0;
  uint32_t cover_ = 0;
  bool pingAnswered_ = false;
  uint32_t answeredStamp_ = 0;
};

}  // namespace quorvane::query_test
