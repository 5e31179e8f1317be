#include "tour.h"

#include <windows.h>

#include <string>

#include "demo/tour_script.h"
#include "screenshot.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

namespace quorvane::demo {
namespace {

// Dispatches the window's messages for a while, as the program's loop would.
void PumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    win32::DispatchWaitingMessages();
  }
}

// The gestures of the tour, made with the messages another program would send the controls.
class Win32TourDriver : public TourDriver {
 public:
  explicit Win32TourDriver(win32::MainWindow& window) : window_(window) {}

  bool HasControl(ControlId control) const override { return window_.Control(control) != nullptr; }

  // Lets the window paint before the first step.
  bool PrepareWindow() override {
    PumpFor(300);
    return true;
  }

  // WM_SETTEXT replaces the box's text as a user's typing over it would.
  void Type(EditBox box, const std::string& text) override {
    std::wstring wide = win32::WideFromUtf8(text);
    SendMessageW(window_.Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }

  void Click(ControlId control) override {
    HWND handle = window_.Control(control);
    switch (control.kind) {
      case ControlKind::Button:
        // The handler runs to its end inside the call.
        SendMessageW(handle, BM_CLICK, 0, 0);
        break;
      case ControlKind::PictureBox:
        SendMessageW(handle, WM_LBUTTONDOWN, MK_LBUTTON, 0);
        SendMessageW(handle, WM_LBUTTONUP, 0, 0);
        break;
      case ControlKind::LineEdit:
      case ControlKind::LogBox:
        // The focus comes into the box from another one, as a click into it would bring it.
        SetFocus(window_.Control(EditBox::编辑框2));
        SetFocus(handle);
        break;
      case ControlKind::Label:
        break;  // a label takes no click
    }
  }

  Text ReadLog() override { return window_.controls().ReadContent(EditBox::编辑框1); }

  ButtonState ReadButton(Button button) const override {
    HWND handle = window_.Control(button);
    wchar_t caption[64] = {};
    GetWindowTextW(handle, caption, 64);
    return {win32::Utf8FromWide(caption), IsWindowEnabled(handle) != FALSE};
  }

  // Lets the title's captcha text and the repaints land.
  void LetQueuedWorkLand() override { PumpFor(150); }

  bool SaveScreenshot(const std::filesystem::path& file) override {
    return demo::SaveScreenshot(window_.hwnd(), file);
  }

 private:
  win32::MainWindow& window_;
};

}  // namespace

int RunTour(win32::MainWindow& window, const DemoSite& site,
            const std::filesystem::path& screenshotDir, std::ostream& out) {
  Win32TourDriver driver(window);
  return RunTour(driver, site, screenshotDir, out);
}

}  // namespace quorvane::demo
