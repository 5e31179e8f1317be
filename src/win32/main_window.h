// MainWindow on Win32: the one window, its fifteen controls, the window procedure that turns
// the system's notifications into calls, and the event table that starts the workflows.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "controls/controls.h"
#include "layout/window_layout.h"
#include "net/endpoints.h"
#include "win32/control_windows.h"
#include "win32/handles.h"

namespace quorvane {
struct QueryState;
}

namespace quorvane::win32 {

class WindowControls;

class MainWindow {
 public:
  // Builds the window with all controls, sized for the resolution of the primary screen and
  // centred on it, hidden until Show, and installs the window services. The workflows it starts
  // use `endpoints` and the program-wide `state`, which must outlive the window.
  // `onDestroyed` runs once the window is gone (the program ends its message loop there).
  // nullptr when the system refuses the window or one of its controls.
  static std::unique_ptr<MainWindow> Create(Endpoints endpoints, QueryState& state,
                                            std::function<void()> onDestroyed = {});
  // Destroys the window if it is still there. Not while one of its handlers runs.
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Shows and activates the window; the focus goes to the first control of the Tab order.
  void Show(int how = SW_SHOWNORMAL);

  // null once the window has been destroyed (closed).
  HWND hwnd() const { return window_.get(); }
  // A control's own window, for tests and the screen reader's view.
  HWND Control(ControlId id) const { return controls_.Handle(id); }
  UINT Dpi() const { return dpi_; }
  // The controls as the workflows see them; tests read the log box through it.
  Controls& controls();

  // The window's keyboard rules, applied to a message before it is translated: Escape closes
  // the window from any control, by the same path as the close button; Tab and Shift+Tab move
  // the focus; Ctrl+A selects all in an edit box; Enter does nothing in a single-line box.
  // Whether the message was taken.
  static bool TranslateKeys(const MSG& message);

 private:
  MainWindow(Endpoints endpoints, QueryState& state, std::function<void()> onDestroyed);

  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CaptchaBoxProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR self);
  static MainWindow* FromHandle(HWND window);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool TranslateKey(const MSG& message);
  void OnCommand(int number, int code);
  void OnCaptchaBoxFocus();
  void OnActivate(WPARAM wParam);
  void OnClose();
  void OnDpiChanged(UINT dpi, const RECT& suggested);

  // Runs a handler of the event table now, or, when its event came while a fetch keeps the
  // window alive, once the running handler has ended.
  void Run(void (MainWindow::*handler)());
  void RunNow(void (MainWindow::*handler)());

  // The handlers of the event table. Each runs its workflow to the end with the busy cursor.
  void OnQueryClicked();
  void OnLoginClicked();
  void OnLogoutClicked();
  void OnCaptchaBoxFocused();
  void OnCaptchaPicturePressed();
  void OnClearClicked();

  Endpoints endpoints_;
  QueryState& state_;
  std::function<void()> onDestroyed_;

  UniqueWindow window_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  UniqueFont font_;
  ControlWindows controls_;
  std::unique_ptr<WindowControls> adapter_;
  // The control that had the focus when the window was last deactivated.
  HWND lastFocus_ = nullptr;
  // While 编辑框5's context menu is open: whether the box has the focus in the user's eyes (it
  // had it when the menu was asked for, or gained it on the way). A focus the menu gives back
  // is then no new focus and fetches nothing.
  std::optional<bool> captchaMenuKeepsFocus_;

  // How many handlers run now (a login dispatches messages while it reads, so they can nest),
  // and whether the window was closed meanwhile and goes once they have ended.
  int runningHandlers_ = 0;
  bool closeWhenIdle_ = false;
  // Deferred handlers hold a weak view of this, so that one coming after the window is gone
  // does nothing.
  std::shared_ptr<MainWindow*> self_;
};

}  // namespace quorvane::win32
