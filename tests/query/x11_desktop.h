// The desktop's side of an X11 session, for a test that runs the window on a real X server
// (Xvfb): another window laid over ours and taken away, the window manager's liveness ping and
// its request to close a window, and the pixels the screen shows.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <string>

#include "x11_connection.h"

namespace quorvane::query_test {

class X11Desktop {
 public:
  // Connects to the display named by DISPLAY; ok() tells whether it worked.
  X11Desktop();
  X11Desktop(const X11Desktop&) = delete;
  X11Desktop& operator=(const X11Desktop&) = delete;

  bool ok() const { return x11_.ok(); }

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

  // Drags a text from another program over a point of a window and lets it go there, as a user
  // drags a selection from a browser (the XDND protocol). The drop is made only when the window
  // says it would take it; otherwise the drag leaves again. Whether the window took it.
  bool DropText(uint32_t window, QPoint onScreen, const std::string& text);

 private:
  void Send(uint32_t window, uint32_t protocol, uint32_t data1, uint32_t data2);
  void SendDnd(uint32_t window, const char* type, uint32_t source, uint32_t data1, uint32_t data2,
               uint32_t data3, uint32_t data4);

  X11Connection x11_;
  uint32_t cover_ = 0;
  bool pingAnswered_ = false;
  uint32_t answeredStamp_ = 0;
};

}  // namespace quorvane::query_test
