// MainWindow on Win32: the one window, its fifteen controls, and the window procedure that turns
// the system's notifications into calls and into events of the window's event table
// (events/window_events.h), which starts the workflows.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "controls/controls.h"
#include "events/window_events.h"
#include "layout/window_layout.h"
#include "net/endpoints.h"
#include "win32/control_windows.h"
#include "win32/handles.h"

namespace quorvane {
struct QueryState;
}

namespace quorvane::win32 {

class WindowControls;

class MainWindow : private WindowHooks {
 public:
  // Builds the window with all controls, sized for the resolution of the primary screen and
  // centred on it, hidden until Show, and installs the window services. The workflows it starts
  // use `endpoints` and the program-wide `state`, which must outlive the window.
  // `onDestroyed` runs once the window is gone (the program ends its message loop there).
  // nullptr when the system refuses the window or one of its controls.
  static std::unique_ptr<MainWindow> Create(Endpoints endpoints, QueryState& state,
                                            std::function<void()> onDestroyed = {});
  // Destroys the window if it is still there. Not while one of its handlers runs.
  ~MainWindow() override;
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

  // What the event table asks of the window.
  void BeginBusy() override;
  void EndBusy() override;
  bool HandlersHeld() const override;
  void RunWhenHandlersMayRun(std::function<void()> action) override;
  bool Open() const override;
  void RequestClose() override;
  void CloseNow() override;

  Endpoints endpoints_;
  QueryState& state_;
  std::function<void()> onDestroyed_;

  UniqueWindow window_;
  UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
  UniqueFont font_;
  ControlWindows controls_;
  std::unique_ptr<WindowControls> adapter_;
  std::unique_ptr<WindowEvents> events_;
  // The control that had the focus when the window was last deactivated.
  HWND lastFocus_ = nullptr;
  // While 编辑框5's context menu is open: whether the box has the focus in the user's eyes (it
  // had it when the menu was asked for, or gained it on the way). A focus the menu gives back
  // is then no new focus and fetches nothing.
  std::optional<bool> captchaMenuKeepsFocus_;

  // The previous cursor, while handlers (which can nest) show the busy one.
  int busyDepth_ = 0;
  HCURSOR cursorBeforeBusy_ = nullptr;
};

}  // namespace quorvane::win32
