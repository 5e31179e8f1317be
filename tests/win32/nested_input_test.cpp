// What the user does while the login's answer comes in runs nested inside the login, as the login
// reads its answer: a logout and a second login, a clear, a query, a new captcha, Escape and
// pastes; and input and what the window asks for meanwhile (a focus that fetches a captcha) run
// in the order they came when a fetch waited for both. The input goes through the system's input
// queue (SendInput) from another thread, while the stand-in site trickles the login's answer or
// holds back its headers.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "answer_timeline.h"
#include "text/text_ops.h"
#include "video_page.h"
#include "window_fixture.h"

namespace quorvane::win32::test {
namespace {

using namespace std::chrono_literals;
using query_test::AnswerTimeline;
using query_test::kAnswerPause;
using testsite::Response;

const std::string kLoggingIn = "登录信息:正在登录...\r\n";
const std::string kWrongPassword = "登录信息:密码错误\r\n";
const std::string kNoSuchUser = "登录信息:用户名不存在\r\n";
const std::string kLoggedOut = "登录信息:账号已注销\r\n";
const std::string kCaptchaFocused = "登录信息:获取验证码中…\r\n";
const std::string kCaptchaClicked = "登录信息:再次获取验证码中…\r\n";

query_test::PageFields PageWithoutCid() {
  query_test::PageFields fields;
  fields.cid = std::nullopt;
  return fields;
}

Response Answer(const char* contentType, std::string body) {
  Response answer;
  answer.contentType = contentType;
  answer.body = std::move(body);
  return answer;
}

// Presses and releases the left mouse button over the middle of a window, as the mouse does.
void ClickOn(HWND control) {
  RECT place{};
  GetWindowRect(control, &place);
  const int x = (place.left + place.right) / 2;
  const int y = (place.top + place.bottom) / 2;
  INPUT inputs[3]{};
  for (INPUT& input : inputs)
    input.type = INPUT_MOUSE;
  inputs[0].mi.dx = MulDiv(x, 65536, GetSystemMetrics(SM_CXSCREEN));
  inputs[0].mi.dy = MulDiv(y, 65536, GetSystemMetrics(SM_CYSCREEN));
  inputs[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  for (INPUT& input : inputs) {
    SendInput(1, &input, sizeof(INPUT));
    std::this_thread::sleep_for(10ms);
  }
}

void TypeKeys(const std::string& upperCaseLetters) {
  for (char c : upperCaseLetters)
    PressKeys({static_cast<WORD>(c)});
}

class NestedInputTest : public WindowTest {
 protected:
  NestedInputTest() {
    site_.Route("POST", "/login", [this](const testsite::RecordedRequest& request) {
      // A second login, made nested, is answered at once and differently.
      if (request.body.find("pwd=again") != std::string::npos) {
        return Answer("text/html; charset=utf-8", "<p>用户名不存在</p>");
      }
      loginArrived_.set_value();
      std::this_thread::sleep_for(headersAfter_);
      Response answer = Answer("text/html; charset=utf-8", "<p>密码错误</p>");
      answer.body.resize(600, ' ');
      answer.pieceSize = 100;
      answer.pauseBeforePiece = kAnswerPause;
      return answer;
    });
    site_.Route("GET", "/login", Answer("text/html", "bye"));
    site_.Route("GET", "/captcha", [this](const testsite::RecordedRequest&) {
      if (captchaSlow_.exchange(false)) {
        slowCaptchaArrived_.set_value();
        // Slow until the user is done, and a while longer for the window to see all of it.
        userDone_.wait_for(5s);
        std::this_thread::sleep_for(300ms);
      }
      return Answer("image/png", "");
    });
    site_.Route("GET", "/video/av1219760",
                Answer("text/html; charset=utf-8", query_test::VideoPageHtml(PageWithoutCid())));
    SetForegroundWindow(window_->hwnd());
    SetFocus(Control(EditBox::编辑框3));
    Pump();
    window_->controls().WriteContent(EditBox::编辑框3, Local("demo"));
    window_->controls().WriteContent(EditBox::编辑框4, Local("wrong"));
    window_->controls().WriteContent(EditBox::编辑框5, Local("abcd"));
    window_->controls().WriteContent(EditBox::编辑框1, Text());
    site_.ClearRequests();
  }

  // Logs in with the wrong password (the site says so, in an answer of six pieces that begins
  // `headersAfter` after the login reached the site), and has `during` play the user on another
  // thread meanwhile. Returns once the login has ended and what the user did has been handled.
  void LoginWhile(std::chrono::milliseconds headersAfter,
                  std::function<void(const AnswerTimeline&)> during) {
    headersAfter_ = headersAfter;
    std::atomic<bool> done{false};
    std::thread user([arrived = loginArrived_.get_future(), headersAfter, during, &done]() {
      // A request that never comes fails the test, not the program.
      if (arrived.wait_for(10s) != std::future_status::ready) return;
      during(AnswerTimeline(std::chrono::steady_clock::now(), headersAfter));
      done = true;
    });
    Click(Button::按钮1);
    PumpUntil([&] { return done.load(); });
    user.join();
    PumpUntil([] { return false; }, 500ms);
  }

  std::chrono::milliseconds headersAfter_{0};
  std::promise<void> loginArrived_;
  std::atomic<bool> captchaSlow_{false};
  std::promise<void> slowCaptchaArrived_;
  std::shared_future<void> userDone_;
};

struct NestedCase {
  const char* name;
  int headersAfterMs;
  std::function<void(NestedInputTest&, const AnswerTimeline&)> user;
  std::string expectedLog;
  const char* expectedCaption;
};

void PrintTo(const NestedCase& c, std::ostream* os) { *os << c.name; }

class NestedRowTest : public NestedInputTest, public testing::WithParamInterface<NestedCase> {
 public:
  HWND Of(ControlId id) const { return Control(id); }
};

TEST_P(NestedRowTest, RunsNestedInsideTheLogin) {
  LoginWhile(std::chrono::milliseconds(GetParam().headersAfterMs),
             [this](const AnswerTimeline& at) { GetParam().user(*this, at); });
  ExpectLog(GetParam().expectedLog);
  EXPECT_EQ(WindowTextUtf8(Control(Button::按钮1)), GetParam().expectedCaption);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, NestedRowTest,
    testing::Values(
        // The outer login judges its own answer last, and sets the button last.
        NestedCase{
            "logout_and_a_second_login", 0,
            [](NestedInputTest& test, const AnswerTimeline& at) {
              auto& row = static_cast<NestedRowTest&>(test);
              at.InPause(0);
              ClickOn(row.Of(Button::按钮3));
              at.InPause(1);
              ClickOn(row.Of(EditBox::编辑框4));
              TypeKeys("AGAIN");
              at.InPause(2);
              ClickOn(row.Of(EditBox::编辑框5));
              TypeKeys("ABCD");
              at.InPause(3);
              ClickOn(row.Of(Button::按钮1));
            },
            kLoggingIn + kLoggedOut + kCaptchaFocused + kLoggingIn + kNoSuchUser + kWrongPassword,
            "密码错误"},
        NestedCase{"clear", 0,
                   [](NestedInputTest& test, const AnswerTimeline& at) {
                     at.InPause(0);
                     ClickOn(static_cast<NestedRowTest&>(test).Of(Button::清空内容));
                   },
                   kWrongPassword, "密码错误"},
        NestedCase{"query", 0,
                   [](NestedInputTest& test, const AnswerTimeline& at) {
                     at.InPause(0);
                     ClickOn(static_cast<NestedRowTest&>(test).Of(Button::按钮2));
                   },
                   kLoggingIn + query_test::DetailLines(PageWithoutCid()) + kWrongPassword,
                   "密码错误"},
        NestedCase{"captcha_picture", 0,
                   [](NestedInputTest& test, const AnswerTimeline& at) {
                     at.InPause(0);
                     ClickOn(static_cast<NestedRowTest&>(test).Of(quorvane::PictureBox::图片框2));
                   },
                   kLoggingIn + kCaptchaClicked + kWrongPassword, "密码错误"},
        // Clicked while the login still waits for its answer's headers: the logout runs as soon
        // as they come.
        NestedCase{"logout_before_the_headers", 1000,
                   [](NestedInputTest& test, const AnswerTimeline& at) {
                     at.BeforeTheAnswer();
                     ClickOn(static_cast<NestedRowTest&>(test).Of(Button::按钮3));
                   },
                   kLoggingIn + kLoggedOut + kWrongPassword, "密码错误"}),
    [](const testing::TestParamInfo<NestedCase>& info) { return std::string(info.param.name); });

struct CloseCase {
  const char* name;
  int headersAfterMs;
  bool byCloseCommand;  // the close button's command, as posted by another program
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseRowTest : public NestedInputTest, public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRowTest, ClosesTheWindowWhileTheLoginRuns) {
  HWND window = window_->hwnd();
  std::atomic<bool> hiddenDuringLogin{false};
  LoginWhile(std::chrono::milliseconds(GetParam().headersAfterMs), [&](const AnswerTimeline& at) {
    if (GetParam().headersAfterMs > 0) {
      at.BeforeTheAnswer();
    } else {
      at.InPause(0);
    }
    if (GetParam().byCloseCommand) {
      PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
      PressKeys({VK_ESCAPE});
    }
    // The window goes from the screen while the login still reads its answer.
    at.InPause(1);
    hiddenDuringLogin = IsWindowVisible(window) == FALSE;
  });
  EXPECT_TRUE(hiddenDuringLogin);
  EXPECT_EQ(window_->hwnd(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseRowTest,
                         testing::Values(CloseCase{"escape", 0, false},
                                         CloseCase{"escape_before_the_headers", 1000, false},
                                         CloseCase{"close_command", 0, true},
                                         CloseCase{"close_command_before_the_headers", 1000, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

// The clipboard's text now; empty when it holds none or cannot be opened.
std::wstring ClipboardText() {
  std::wstring text;
  if (OpenClipboard(nullptr) == FALSE) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

// Copies a text to the clipboard, as another program does when the user copies there, and
// returns once the clipboard holds it. Wine's clipboard manager, which mirrors the clipboard to
// the X server's selections, holds the clipboard for moments of its own (just after Wine starts
// above all), when opening it fails; a user's copy is simply tried again then.
bool Copy(const std::wstring& text) {
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < giveUp) {
    if (OpenClipboard(nullptr) != FALSE) {
      EmptyClipboard();
      const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
      if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes)) {
        std::memcpy(GlobalLock(memory), text.c_str(), bytes);
        GlobalUnlock(memory);
        if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
      }
      CloseClipboard();
      if (ClipboardText() == text) return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  return false;
}

TEST_F(NestedInputTest, EachPasteDuringTheLoginsAnswerTakesTheClipboardOfItsMoment) {
  HWND account = Control(EditBox::编辑框3);
  HWND password = Control(EditBox::编辑框4);
  ASSERT_TRUE(Copy(L"first"));
  bool copiedSecond = false;
  LoginWhile(0ms, [&](const AnswerTimeline& at) {
    at.InPause(0);
    ClickOn(account);
    PressKeys({VK_CONTROL, 'V'});
    at.InPause(1);
    copiedSecond = Copy(L"second");
    ClickOn(password);
    PressKeys({VK_CONTROL, 'V'});
  });
  EXPECT_TRUE(copiedSecond);
  EXPECT_EQ(WindowTextUtf8(account), "demofirst");
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框4), Text("second"));
}

// What the user does during a slow captcha fetch: clicks and a switch to another window and back,
// which hands the focus to the captcha box again and so asks for a second captcha.
struct OrderCase {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> expectedTargets;
  std::string expectedLog;
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class OrderRowTest : public NestedInputTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(OrderRowTest, InputAndAFocusDuringAFetchRunInTheOrderTheyCame) {
  captchaSlow_ = true;
  std::promise<void> userDone;
  userDone_ = userDone.get_future().share();
  HWND captcha = Control(EditBox::编辑框5);
  HWND query = Control(Button::按钮2);
  HWND clear = Control(Button::清空内容);
  HWND window = window_->hwnd();
  std::atomic<bool> done{false};
  std::thread user([&, arrived = slowCaptchaArrived_.get_future()]() {
    ClickOn(captcha);
    // A request that never comes fails the test, not the program.
    if (arrived.wait_for(10s) != std::future_status::ready) return;
    std::this_thread::sleep_for(200ms);
    for (const std::string& step : GetParam().steps) {
      if (step == "query") {
        ClickOn(query);
      } else if (step == "clear") {
        ClickOn(clear);
      } else if (step == "focus") {
        // Another program's window comes to the front, and then ours again.
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                     100, 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        std::this_thread::sleep_for(300ms);
        SetForegroundWindow(window);
        DestroyWindow(other);
        std::this_thread::sleep_for(200ms);
      }
    }
    userDone.set_value();
    done = true;
  });
  PumpUntil([&] { return done && Targets().size() >= GetParam().expectedTargets.size(); });
  user.join();
  PumpUntil([] { return false; }, 500ms);
  EXPECT_EQ(Targets(), GetParam().expectedTargets);
  ExpectLog(GetParam().expectedLog);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OrderRowTest,
    testing::Values(
        OrderCase{"click_then_focus",
                  {"query", "focus"},
                  {"/captcha", "/video/av1219760", "/captcha"},
                  kCaptchaFocused + query_test::DetailLines(PageWithoutCid()) + kCaptchaFocused},
        OrderCase{"focus_then_click",
                  {"focus", "query"},
                  {"/captcha", "/captcha", "/video/av1219760"},
                  kCaptchaFocused + kCaptchaFocused + query_test::DetailLines(PageWithoutCid())},
        // The clear came last: the log it leaves is empty, whatever ran before it.
        OrderCase{"clicks_around_a_focus",
                  {"query", "focus", "clear"},
                  {"/captcha", "/video/av1219760", "/captcha"},
                  ""}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::win32::test
