// The user's hands on a real X server: clicks and keys made by the server itself through the
// XTEST extension, so that they reach the window as the keyboard and mouse would, stamped with
// the server's time; the keyboard focus taken away to another window and given back, as when the
// user switches programs; and a clipboard owned by another program.
#pragma once

#include <QPoint>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>

#include "x11_connection.h"

namespace quorvane::query_test {

// X keysyms of the keys the tests press.
inline constexpr uint32_t kEscapeKeysym = 0xff1b;
inline constexpr uint32_t kControlKeysym = 0xffe3;

class X11Input {
 public:
  // Connects to the display named by DISPLAY; ok() tells whether XTEST is there.
  X11Input();
  ~X11Input();
  X11Input(const X11Input&) = delete;
  X11Input& operator=(const X11Input&) = delete;

  bool ok() const { return ok_; }

  // Moves the pointer to a point of the screen and presses and releases the left button there.
  void Click(QPoint onScreen);
  // Presses the keys in order and releases them in reverse, e.g. {kControlKeysym, 'v'}.
  void Press(std::initializer_list<uint32_t> keysyms);
  // Types lower-case letters and digits, one key after another.
  void Type(const std::string& text);

  // Gives the keyboard focus to a window of its own, as switching to another program does, and
  // back to `window`.
  void FocusElsewhere();
  void FocusBack(uint32_t window);
  // Asks `window` to close, as the window manager does when the user clicks its close button.
  void AskToClose(uint32_t window);

 private:
  uint8_t Keycode(uint32_t keysym);
  void Fake(uint8_t type, uint8_t detail);
  // Returns once the server has carried out every request sent so far.
  void Sync();

  X11Connection x11_;
  uint32_t elsewhere_ = 0;
  bool ok_ = false;
};

// Owns the X clipboard for another program and hands its text to whoever pastes, until it goes.
class X11Clipboard {
 public:
  X11Clipboard();
  ~X11Clipboard();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  bool ok() const { return window_ != 0; }
  // Copies a text, as the other program does when the user copies there.
  void Copy(const std::string& text);

 private:
  void Serve();

  X11Connection x11_;
  uint32_t window_ = 0;
  std::mutex mutex_;
  std::string text_;
  std::atomic<bool> stop_{false};
  std::thread server_;
};

}  // namespace quorvane::query_test
