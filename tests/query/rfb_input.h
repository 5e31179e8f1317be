// User input the way a window system delivers it: a minimal viewer of the RFB (VNC) protocol
// talking to Qt's "vnc" platform, which queues each pointer and key event in the window
// system's queue, where a real desktop's input waits too. QTest's own events are delivered at
// once instead, so they cannot show input that waits while a handler runs.
#pragma once

#include <QPoint>
#include <cstdint>
#include <string>

namespace quorvane::query_test {

class RfbInput {
 public:
  // Connects to the platform's server on 127.0.0.1:`port` and shakes hands, running the event
  // loop while it waits for the server's side (at most a few seconds). ok() tells whether it
  // worked.
  explicit RfbInput(int port);
  ~RfbInput();
  RfbInput(const RfbInput&) = delete;
  RfbInput& operator=(const RfbInput&) = delete;

  bool ok() const { return fd_ >= 0; }

  // Each call writes its messages to the server at once and returns; the platform reads them
  // when its event loop next runs. Safe from any thread.
  // A left click at a point of the screen.
  void Click(QPoint onScreen) const;
  // Presses and releases a key given as an X keysym (such as 0xff1b for Escape).
  void Key(uint32_t keysym) const;
  // Keys for each character of a Latin-1 text.
  void Type(const std::string& latin1) const;

 private:
  void Send(const std::string& bytes) const;

  int fd_ = -1;
};

inline constexpr uint32_t kEscapeKeysym = 0xff1b;

}  // namespace quorvane::query_test
