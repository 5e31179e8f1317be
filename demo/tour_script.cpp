/*
 * Holds the tour's ten steps and the loop that plays them through any TourDriver. TourSteps builds
 * each step's gestures from small lambdas for a query, a login, a click and two actions in turn;
 * the login reads the site's last captcha when the step runs, not when the list is built. RunTour
 * checks that every control the steps touch exists, prepares the window and makes the screenshot
 * folder, then after each step lets queued work land, prints the log text the step added and the
 * state of 按钮1, and saves a screenshot.
 */
#include "tour_script.h"

#include <functional>
#include <iostream>
#include <system_error>
#include <vector>

#include "demo/demo_site.h"
#include "demo/login_desk.h"
#include "text/encoding.h"

namespace quorvane::demo {
namespace {

// Never a captcha the site hands out: the code alphabet has no zero.
constexpr const char* kWrongCaptcha = "0000";

// The controls the steps touch; the log is read through the window's own view of it.
constexpr ControlId kTourControls[] = {EditBox::编辑框2, EditBox::编辑框3,   EditBox::编辑框4,
                                       EditBox::编辑框5, Button::按钮1,      Button::按钮2,
                                       Button::按钮3,    PictureBox::图片框2};

using Action = std::function<void(TourDriver&)>;

struct Step {
  std::string name;  // also the screenshot's file name
  std::string heading;
  Action act;
};

std::vector<Step> TourSteps(const DemoSite& site) {
  auto query = [](std::string av) {
    return [av](TourDriver& driver) {
      driver.Type(EditBox::编辑框2, av);
      driver.Click(Button::按钮2);
    };
  };
  // The captcha has just been fetched, so the site knows which text it showed.
  auto login = [&site](std::string account, std::string password, bool rightCaptcha) {
    // The site is captured by reference, so the DemoSite must outlive the returned steps;
    // LastCaptcha is read only as the step runs, after a click before it fetched the captcha.
    return [&site, account, password, rightCaptcha](TourDriver& driver) {
      driver.Type(EditBox::编辑框3, account);
      driver.Type(EditBox::编辑框4, password);
      driver.Type(EditBox::编辑框5, rightCaptcha ? site.LastCaptcha() : kWrongCaptcha);
      driver.Click(Button::按钮1);
    };
  };
  // Runs two actions in order within one step, as in steps 07 to 09, where a new captcha is
  // fetched before the login that reads it.
  auto then = [](Action first, Action second) {
    return [first, second](TourDriver& driver) {
      first(driver);
      second(driver);
    };
  };
  auto click = [](ControlId control) {
    return [control](TourDriver& driver) { driver.Click(control); };
  };
  const std::string account(kDemoAccount);
  const std::string rejected(kRejectedPassword);

  // The order matters: the logins of steps 06 to 09 follow a captcha fetch, and step 10 logs out
  // after step 09's login.
  return {
      {"01-query", "query av1219760, a normal video", query("1219760")},
      {"02-query-duplicate", "query av2415790, a duplicate of av1219760", query("2415790")},
      {"03-query-cannot-watch", "query av3308012, a video that cannot be watched",
       query("3308012")},
      {"04-query-without-cid", "query av4096001, a page without a CID", query("4096001")},
      {"05-captcha", "focus 编辑框5: the captcha is fetched", click(EditBox::编辑框5)},
      {"06-login-wrong-captcha", "log in as demo with a wrong captcha",
       login(account, "secret", false)},
      {"07-login-wrong-password", "click 图片框2 for a new captcha, log in with the password wrong",
       then(click(PictureBox::图片框2), login(account, rejected, true))},
      {"08-login-unknown-account", "click 图片框2 for a new captcha, log in as nobody",
       then(click(PictureBox::图片框2), login("nobody", "secret", true))},
      {"09-login", "focus 编辑框5 for a new captcha, log in as demo",
       then(click(EditBox::编辑框5), login(account, "secret", true))},
      {"10-logout", "log out", click(Button::按钮3)},
  };
}

// The log in UTF-8 with "\n" line ends, as the tour prints it on every platform.
std::string LogLines(TourDriver& driver) {
  // ReadLog gives code-page-936 bytes, so they become UTF-8 before they are compared and printed.
  std::string log = GbkToUtf8(driver.ReadLog().view());
  std::string lines;
  lines.reserve(log.size());
  for (size_t i = 0; i < log.size(); ++i) {
    // Drops the CR of each CR LF pair, so "a\r\nb" becomes "a\nb"; a lone CR is kept.
    if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') continue;
    lines += log[i];
  }
  return lines;
}

std::string LoginButtonLine(const TourDriver& driver) {
  const ButtonState button = driver.ReadButton(Button::按钮1);
  return "-- 按钮1: " + button.caption + (button.enabled ? " (enabled)" : " (disabled)") + "\n";
}

}  // namespace

// The default names a file by its plain path text, without quotes.
std::string TourDriver::PathInMessage(const std::filesystem::path& path) const {
  return path.string();
}

int RunTour(TourDriver& driver, const DemoSite& site, const std::filesystem::path& screenshotDir,
            std::ostream& out) {
  // Every control is checked before any gesture, so a missing name returns 1 before the window is
  // touched or the folder made.
  for (ControlId control : kTourControls) {
    if (!driver.HasControl(control)) {
      std::cerr << "quorvane-demo: the window has no control named " << PlaceOf(control).name
                << "\n";
      return 1;
    }
  }
  if (!driver.PrepareWindow()) return 1;
  std::error_code error;
  // The error_code overload reports a failure instead of throwing; a folder that already exists is
  // no error.
  std::filesystem::create_directories(screenshotDir, error);
  if (error) {
    std::cerr << "quorvane-demo: cannot create " << driver.PathInMessage(screenshotDir) << ": "
              << error.message() << "\n";
    return 1;
  }

  std::vector<Step> steps = TourSteps(site);
  // The log as it stood before the first step, so the first heading is followed only by what that
  // step added.
  std::string logBefore = LogLines(driver);
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    step.act(driver);
    driver.LetQueuedWorkLand();

    std::string log = LogLines(driver);
    // The log only grows during the tour; the whole box is shown if something cleared it.
    std::string added = log.starts_with(logBefore) ? log.substr(logBefore.size()) : log;
    logBefore = log;
    // Steps count from 1, as in "== 1/10 query av1219760, a normal video ==".
    out << "== " << (i + 1) << "/" << steps.size() << " " << step.heading << " ==\n"
        << added << LoginButtonLine(driver);
    out.flush();

    std::filesystem::path picture = screenshotDir / (step.name + ".png");
    // The tour stops at the first screenshot that fails; the later steps do not run.
    if (!driver.SaveScreenshot(picture)) {
      std::cerr << "quorvane-demo: cannot write " << driver.PathInMessage(picture) << "\n";
      return 1;
    }
  }
  std::cerr << "quorvane-demo: tour done, screenshots in " << screenshotDir.string() << "\n";
  return 0;
}

}  // namespace quorvane::demo
