#include "tour.h"

#include <windows.h>

#include <functional>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "demo/demo_site.h"
#include "demo/login_desk.h"
#include "screenshot.h"
#include "text/encoding.h"
#include "win32/main_window.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"

namespace quorvane::demo {
namespace {

// Never a captcha the site hands out: the code alphabet has no zero.
constexpr const char* kWrongCaptcha = "0000";

// Dispatches the window's messages for a while, as the program's loop would.
void PumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    win32::DispatchWaitingMessages();
  }
}

// The gestures of the tour, made with the messages another program would send the controls.
class Driver {
 public:
  explicit Driver(win32::MainWindow& window) : window_(window) {}

  // WM_SETTEXT replaces the box's text as a user's typing over it would.
  void Type(EditBox box, const std::string& text) {
    std::wstring wide = win32::WideFromUtf8(text);
    SendMessageW(window_.Control(box), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  }
  // BM_CLICK: the handler runs to its end inside the call.
  void Click(Button button) { SendMessageW(window_.Control(button), BM_CLICK, 0, 0); }
  // The focus comes into the box from another one, as a click into it would bring it.
  void Focus(EditBox box) {
    SetFocus(window_.Control(EditBox::编辑框2));
    SetFocus(window_.Control(box));
  }
  void Press(PictureBox box) {
    SendMessageW(window_.Control(box), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    SendMessageW(window_.Control(box), WM_LBUTTONUP, 0, 0);
  }

  std::string Log() {
    std::string log = GbkToUtf8(window_.controls().ReadContent(EditBox::编辑框1).view());
    std::string lines;
    lines.reserve(log.size());
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') continue;
      lines += log[i];
    }
    return lines;
  }

  std::string LoginButtonState() const {
    HWND button = window_.Control(Button::按钮1);
    wchar_t caption[64] = {};
    GetWindowTextW(button, caption, 64);
    return "-- 按钮1: " + win32::Utf8FromWide(caption) +
           (IsWindowEnabled(button) ? " (enabled)" : " (disabled)") + "\n";
  }

 private:
  win32::MainWindow& window_;
};

struct Step {
  std::string name;  // also the screenshot's file name
  std::string heading;
  std::function<void(Driver&)> act;
};

// The steps and headings of the Qt demo's tour, so that both print the same text.
std::vector<Step> TourSteps(const DemoSite& site) {
  auto query = [](std::string av) {
    return [av](Driver& driver) {
      driver.Type(EditBox::编辑框2, av);
      driver.Click(Button::按钮2);
    };
  };
  // The captcha has just been fetched, so the site knows which text it showed.
  auto login = [&site](std::string account, std::string password, bool rightCaptcha) {
    return [&site, account, password, rightCaptcha](Driver& driver) {
      driver.Type(EditBox::编辑框3, account);
      driver.Type(EditBox::编辑框4, password);
      driver.Type(EditBox::编辑框5, rightCaptcha ? site.LastCaptcha() : kWrongCaptcha);
      driver.Click(Button::按钮1);
    };
  };
  auto newCaptcha = [](Driver& driver) { driver.Press(PictureBox::图片框2); };
  auto focusCaptchaBox = [](Driver& driver) { driver.Focus(EditBox::编辑框5); };
  auto then = [](std::function<void(Driver&)> first, std::function<void(Driver&)> second) {
    return [first, second](Driver& driver) {
      first(driver);
      second(driver);
    };
  };
  const std::string account(kDemoAccount);
  const std::string rejected(kRejectedPassword);

  return {
      {"01-query", "query av1219760, a normal video", query("1219760")},
      {"02-query-duplicate", "query av2415790, a duplicate of av1219760", query("2415790")},
      {"03-query-cannot-watch", "query av3308012, a video that cannot be watched",
       query("3308012")},
      {"04-query-without-cid", "query av4096001, a page without a CID", query("4096001")},
      {"05-captcha", "focus 编辑框5: the captcha is fetched", focusCaptchaBox},
      {"06-login-wrong-captcha", "log in as demo with a wrong captcha",
       login(account, "secret", false)},
      {"07-login-wrong-password", "click 图片框2 for a new captcha, log in with the password wrong",
       then(newCaptcha, login(account, rejected, true))},
      {"08-login-unknown-account", "click 图片框2 for a new captcha, log in as nobody",
       then(newCaptcha, login("nobody", "secret", true))},
      {"09-login", "focus 编辑框5 for a new captcha, log in as demo",
       then(focusCaptchaBox, login(account, "secret", true))},
      {"10-logout", "log out", [](Driver& driver) { driver.Click(Button::按钮3); }},
  };
}

}  // namespace

int RunTour(win32::MainWindow& window, const DemoSite& site,
            const std::filesystem::path& screenshotDir, std::ostream& out) {
  std::error_code error;
  std::filesystem::create_directories(screenshotDir, error);
  if (error) {
    std::cerr << "quorvane-demo: cannot create " << screenshotDir.string() << ": "
              << error.message() << "\n";
    return 1;
  }
  // Lets the window paint before the first step.
  PumpFor(300);
  Driver driver(window);
  std::vector<Step> steps = TourSteps(site);
  std::string logBefore = driver.Log();
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    step.act(driver);
    // Lets the title's captcha text and the repaints land before the picture is taken.
    PumpFor(150);

    std::string log = driver.Log();
    // The log only grows during the tour; the whole box is shown if something cleared it.
    std::string added = log.starts_with(logBefore) ? log.substr(logBefore.size()) : log;
    logBefore = log;
    out << "== " << (i + 1) << "/" << steps.size() << " " << step.heading << " ==\n"
        << added << driver.LoginButtonState();
    out.flush();

    std::filesystem::path picture = screenshotDir / (step.name + ".png");
    if (!SaveScreenshot(window.hwnd(), picture)) {
      std::cerr << "quorvane-demo: cannot write " << picture.string() << "\n";
      return 1;
    }
  }
  std::cerr << "quorvane-demo: tour done, screenshots in " << screenshotDir.string() << "\n";
  return 0;
}

}  // namespace quorvane::demo
