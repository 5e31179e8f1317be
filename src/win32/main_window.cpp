#include "win32/main_window.h"

#include <commctrl.h>

#include <utility>

#include "win32/dpi.h"
#include "win32/wide_text.h"
#include "win32/window_controls.h"
#include "win32/window_font.h"
#include "win32/window_keeper.h"
#include "win32/window_services.h"

namespace quorvane::win32 {
namespace {

// A fixed frame: title bar, system menu with close, and minimize; no maximize, no sizing border.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr wchar_t kClassName[] = L"QuorvaneMainWindow";

bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

MainWindow::MainWindow(Endpoints endpoints, QueryState& state, std::function<void()> onDestroyed)
    : endpoints_(std::move(endpoints)), state_(state), onDestroyed_(std::move(onDestroyed)) {}

std::unique_ptr<MainWindow> MainWindow::Create(Endpoints endpoints, QueryState& state,
                                               std::function<void()> onDestroyed) {
  InstallWindowServices();
  const INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&common);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  static const ATOM atom = [instance] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass);
  }();
  if (atom == 0) return nullptr;

  std::unique_ptr<MainWindow> window(
      new MainWindow(std::move(endpoints), state, std::move(onDestroyed)));
  // Made on the primary screen, so that it is made at that screen's resolution.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT screen = monitor.rcMonitor;
  HWND hwnd =
      CreateWindowExW(0, MAKEINTATOM(atom), WideFromUtf8(kWindowTitle).c_str(), kWindowStyle,
                      screen.left, screen.top, 1, 1, nullptr, nullptr, instance, window.get());
  if (hwnd == nullptr) return nullptr;

  window->dpi_ = GetDpiForWindow(hwnd);
  const int width = Scaled(kOuterWidth, window->dpi_);
  const int height = Scaled(kOuterHeight, window->dpi_);
  const ScreenPoint corner =
      CentredTopLeft(static_cast<int>(screen.right - screen.left),
                     static_cast<int>(screen.bottom - screen.top), width, height);
  SetWindowPos(hwnd, nullptr, screen.left + corner.x, screen.top + corner.y, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);

  window->font_ = SystemMessageFont(window->dpi_);
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(window->font_.get()), FALSE);
  MainWindow* raw = window.get();
  window->controls_ = ControlWindows::Create(hwnd, window->dpi_, [raw] {
    if (raw->events_)
      raw->events_->Raise(quorvane::PictureBox::图片框2, ControlEvent::LeftMousePressed);
  });
  if (!window->controls_.IsComplete()) return nullptr;
  window->controls_.SetFont(window->font_.get());
  window->adapter_ = std::make_unique<WindowControls>(window->controls_);
  window->events_ = std::make_unique<WindowEvents>(
      *window->adapter_, window->endpoints_, window->state_, static_cast<WindowHooks&>(*window));
  SetWindowSubclass(window->controls_.Handle(EditBox::编辑框5), CaptchaBoxProcedure, 1,
                    reinterpret_cast<DWORD_PTR>(raw));
  return window;
}

MainWindow::~MainWindow() {
  // While every member is still whole: destroying the window sends it messages.
  if (window_) DestroyWindow(window_.get());
}

void MainWindow::Show(int how) {
  ShowWindow(hwnd(), how);
  SetForegroundWindow(hwnd());
  UpdateWindow(hwnd());
}

Controls& MainWindow::controls() { return *adapter_; }

MainWindow* MainWindow::FromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  wchar_t name[64] = {};
  if (GetClassNameW(window, name, 64) == 0 || std::wstring_view(name) != kClassName) {
    return nullptr;
  }
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK MainWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    // Bound once, at creation; every later message finds the object through the window.
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->window_.Reset(window);
  }
  MainWindow* self = FromHandle(window);
  if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The system has destroyed it; the owner must not again.
    (void)self->window_.Release();
    if (self->onDestroyed_) self->onDestroyed_();
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return self->Handle(message, wParam, lParam);
}

LRESULT MainWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = hwnd();
  switch (message) {
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATE:
      OnActivate(wParam);
      return 0;
    case WM_CLOSE:
      OnClose();
      return 0;
    case WM_SETCURSOR:
      if (busyDepth_ > 0 && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      break;
    case WM_CTLCOLOREDIT: {
      // Black text on white in every edit box, whatever the system's colours.
      auto dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    }
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_SYSCOLORCHANGE:
      // Only top-level windows hear of a new colour scheme. The picture boxes blend their
      // pictures over the button face once, when written, and the common controls keep brushes
      // of the old colours: each must be told.
      for (const ControlPlace& place : kControlPlaces) {
        SendMessageW(controls_.Handle(place.id), WM_SYSCOLORCHANGE, wParam, lParam);
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool MainWindow::TranslateKeys(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.hwnd == nullptr) return false;
  MainWindow* window = FromHandle(GetAncestor(message.hwnd, GA_ROOT));
  return window != nullptr && window->TranslateKey(message);
}

bool MainWindow::TranslateKey(const MSG& message) {
  const std::optional<EditBox> edit = controls_.EditBoxOf(message.hwnd);
  switch (message.wParam) {
    case VK_ESCAPE:
      // What the close button does: the system menu's close command, then WM_CLOSE.
      SendMessageW(hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    case VK_TAB: {
      if (KeyDown(VK_CONTROL) || KeyDown(VK_MENU)) return false;
      HWND from = message.hwnd == hwnd() ? nullptr : message.hwnd;
      HWND next = GetNextDlgTabItem(hwnd(), from, KeyDown(VK_SHIFT) ? TRUE : FALSE);
      if (next == nullptr) return true;
      SetFocus(next);
      // As in a dialog, a single-line box reached by Tab has its text selected.
      const std::optional<EditBox> reached = controls_.EditBoxOf(next);
      if (reached && *reached != EditBox::编辑框1) SendMessageW(next, EM_SETSEL, 0, -1);
      return true;
    }
    case 'A':
      // The plain edit control has no select-all key of its own.
      if (!edit || !KeyDown(VK_CONTROL) || KeyDown(VK_MENU) || KeyDown(VK_SHIFT)) return false;
      SendMessageW(message.hwnd, EM_SETSEL, 0, -1);
      return true;
    case VK_RETURN:
      // A single-line box has no use for Enter, and it must not beep; the log box takes it as
      // a line break.
      return edit && *edit != EditBox::编辑框1;
    default:
      return false;
  }
}

void MainWindow::OnCommand(int number, int code) {
  const std::optional<ControlId> id = ControlFromNumber(number);
  // Controls notify while they are made, before the event table is there.
  if (!id || !events_) return;
  if (code == BN_CLICKED && id->kind == ControlKind::Button) {
    events_->Raise(*id, ControlEvent::Clicked);
    return;
  }
  if (code == EN_SETFOCUS && *id == ControlId(EditBox::编辑框5)) OnCaptchaBoxFocus();
}

void MainWindow::OnCaptchaBoxFocus() {
  if (captchaMenuKeepsFocus_) {
    // The context menu closing hands the focus back without the box ever having lost it in
    // the user's eyes; a right press on the box without the focus still gives it the focus.
    if (*captchaMenuKeepsFocus_) return;
    captchaMenuKeepsFocus_ = true;
  }
  events_->Raise(EditBox::编辑框5, ControlEvent::GotFocus);
}

LRESULT CALLBACK MainWindow::CaptchaBoxProcedure(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam, UINT_PTR, DWORD_PTR self) {
  if (message == WM_CONTEXTMENU) {
    auto* owner = reinterpret_cast<MainWindow*>(self);
    owner->captchaMenuKeepsFocus_ = GetFocus() == window;
    // The edit control runs its menu inside this call.
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    owner->captchaMenuKeepsFocus_.reset();
    return result;
  }
  if (message == WM_NCDESTROY) RemoveWindowSubclass(window, CaptchaBoxProcedure, 1);
  return DefSubclassProc(window, message, wParam, lParam);
}

void MainWindow::OnActivate(WPARAM wParam) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd(), focus)) lastFocus_ = focus;
    return;
  }
  if (HIWORD(wParam) != 0) return;  // activated while minimized: nothing to focus yet
  // The focus goes back where the user left it, or to the first control of the Tab order.
  HWND target = lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)
                    ? lastFocus_
                    : GetNextDlgTabItem(hwnd(), nullptr, FALSE);
  SetFocus(target != nullptr ? target : hwnd());
}

void MainWindow::OnClose() {
  if (!events_) {
    DestroyWindow(hwnd());
    return;
  }
  switch (events_->CloseRequested()) {
    case CloseStep::Close:
      DestroyWindow(hwnd());
      return;
    case CloseStep::HideUntilHandlersEnd:
      ShowWindow(hwnd(), SW_HIDE);
      return;
    case CloseStep::Wait:
      return;
  }
}

void MainWindow::OnDpiChanged(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!adapter_) return;  // still being made: the controls are made at the new resolution
  controls_.Place(dpi_);
  // The controls are given the new font before the old one is deleted.
  UniqueFont font = SystemMessageFont(dpi_);
  SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  controls_.SetFont(font.get());
  font_ = std::move(font);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

// The system's busy cursor for as long as a handler runs. Handlers can nest (a login dispatches
// messages while it reads), so the cursor goes back only when the outermost one ends; until
// then the window answers every WM_SETCURSOR with it.
void MainWindow::BeginBusy() {
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  if (busyDepth_++ == 0) cursorBeforeBusy_ = previous;
}

void MainWindow::EndBusy() {
  if (--busyDepth_ == 0) SetCursor(cursorBeforeBusy_);
}

bool MainWindow::HandlersHeld() const { return win32::HandlersHeld(); }

void MainWindow::RunWhenHandlersMayRun(std::function<void()> action) {
  win32::RunWhenHandlersMayRun(std::move(action));
}

bool MainWindow::Open() const { return hwnd() != nullptr; }

void MainWindow::RequestClose() {
  if (hwnd() != nullptr) SendMessageW(hwnd(), WM_CLOSE, 0, 0);
}

void MainWindow::CloseNow() {
  if (hwnd() != nullptr) DestroyWindow(hwnd());
}

}  // namespace quorvane::win32
