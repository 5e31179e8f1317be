// The workflows end to end through the Win32 window: the real controls, the real network layer
// and the stand-in site. Boxes are filled with WM_SETTEXT and buttons pressed with BM_CLICK, as
// another program or a screen reader would; the log is read back whole and the site's record
// shows what was sent.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "video_page.h"
#include "window_fixture.h"

namespace quorvane::win32::test {
namespace {

using namespace std::chrono_literals;
using query_test::DetailLines;
using query_test::PageFields;
using query_test::SegmentLines;
using query_test::SolidBmp;
using query_test::VideoPageHtml;
using testsite::RecordedRequest;
using testsite::Response;

constexpr char kSign[] = "d2c95a0e7b13f4a8c60e5b9d27a3f1c4";
constexpr char kReturnAddress[] = "gourl=http%3A%2F%2Fgame.example.test%2Findex.html";

Response Html(std::string body) {
  Response page;
  page.body = std::move(body);
  return page;
}

class QueryWindowTest : public WindowTest {
 protected:
  // A normal video page with a cover and two segments at av1219760.
  PageFields ServeNormalVideo() {
    PageFields fields;
    fields.title = "正常视频";
    fields.cover = "http://" + site_.HttpHost() + "/cover.bmp";
    site_.Route("GET", "/video/av1219760", Html(VideoPageHtml(fields)));
    Response cover;
    cover.contentType = "image/bmp";
    cover.body = SolidBmp(8, 8, 255, 0, 0);
    site_.Route("GET", "/cover.bmp", cover);
    Response play;
    play.contentType = "text/xml";
    play.body =
        "<?xml version=\"1.0\"?><video><durl><url>http://cdn.example/1.flv</url></durl>"
        "<durl><url>http://cdn.example/2.flv</url></durl></video>";
    site_.Route("GET", "/playurl", play);
    return fields;
  }
};

TEST_F(QueryWindowTest, ClickOnQueryLogsTheVideoAndItsSegments) {
  const PageFields fields = ServeNormalVideo();
  SetText(EditBox::编辑框2, "1219760");
  Click(Button::按钮2);

  ExpectLog(DetailLines(fields) +
            SegmentLines({"http://cdn.example/1.flv", "http://cdn.example/2.flv"}));
  EXPECT_EQ(Targets(), (std::vector<std::string>{
                           "/video/av1219760", "/cover.bmp",
                           std::string("/playurl?quality=2&sign=") + kSign + "&cid=123"}));
}

TEST_F(QueryWindowTest, TwoQueriesAppendAndClearEmptiesTheLog) {
  const PageFields fields = ServeNormalVideo();
  const std::string once =
      DetailLines(fields) + SegmentLines({"http://cdn.example/1.flv", "http://cdn.example/2.flv"});
  Click(Button::按钮2);
  Click(Button::按钮2);
  ExpectLog(once + once);

  Click(Button::清空内容);
  ExpectLog("");
  // After a clear the next line is the log's first.
  Click(Button::按钮2);
  ExpectLog(once);
}

TEST_F(QueryWindowTest, TypedTextWithoutALineBreakIsFollowedOnItsLine) {
  const PageFields fields = ServeNormalVideo();
  SetFocus(Control(EditBox::编辑框1));
  for (wchar_t typed : std::wstring(L"笔记"))
    SendMessageW(Control(EditBox::编辑框1), WM_CHAR, typed, 0);
  Click(Button::按钮2);
  ExpectLog("笔记" + DetailLines(fields) +
            SegmentLines({"http://cdn.example/1.flv", "http://cdn.example/2.flv"}));
}

class AccountWindowTest : public WindowTest {
 protected:
  void ServeCaptcha() {
    Response captcha;
    captcha.contentType = "image/bmp";
    captcha.body = SolidBmp(40, 20, 0, 0, 255);
    captcha.headers = {{"Set-Cookie", "vdkey=c-7f3a; Path=/"}};
    site_.Route("GET", "/captcha", captcha);
  }
  void Fill(const std::string& account, const std::string& password, const std::string& captcha) {
    SetText(EditBox::编辑框3, account);
    SetText(EditBox::编辑框4, password);
    SetText(EditBox::编辑框5, captcha);
  }
  HWND LoginButton() const { return Control(Button::按钮1); }
};

// The site ties the image to the login only through the cookie it set with the image, and the
// login's own cookie must then reach the logout.
TEST_F(AccountWindowTest, CaptchaOnFocusThenLoginAndLogoutCarryTheCookies) {
  ServeCaptcha();
  site_.Route("POST", "/login", [](const RecordedRequest& request) {
    if (request.Cookie("vdkey") != "c-7f3a") return Html("<p>验证码错误</p>");
    Response welcome = Html("<p>欢迎回来</p>");
    welcome.headers = {{"Set-Cookie", "session=s-42; Path=/"}};
    return welcome;
  });
  site_.Route("GET", "/login", Html("bye"));

  // The focus reaching 编辑框5 fetches the captcha, inside the focus change.
  SetFocus(Control(EditBox::编辑框5));
  ASSERT_TRUE(PumpUntil([&] { return site_.Requests().size() == 1; }));
  Fill("user01", "secret", "ab12");
  Click(Button::按钮1);
  EXPECT_FALSE(IsWindowEnabled(LoginButton()));
  EXPECT_EQ(WindowTextUtf8(LoginButton()), "登录成功");
  Click(Button::按钮3);

  ExpectLog(
      "登录信息:获取验证码中…\r\n"
      "登录信息:正在登录...\r\n"
      "登录信息:登录成功\r\n"
      "登录信息:账号已注销\r\n");
  EXPECT_TRUE(IsWindowEnabled(LoginButton()));
  EXPECT_EQ(WindowTextUtf8(LoginButton()), "登录成功");
  // Password and captcha serve one attempt; the account stays.
  EXPECT_EQ(WindowTextUtf8(Control(EditBox::编辑框3)), "user01");
  EXPECT_EQ(WindowTextUtf8(Control(EditBox::编辑框4)), "");
  EXPECT_EQ(WindowTextUtf8(Control(EditBox::编辑框5)), "");

  const std::vector<RecordedRequest> requests = site_.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].target, "/captcha");
  EXPECT_EQ(requests[1].method, "POST");
  EXPECT_EQ(requests[1].target, "/login");
  EXPECT_EQ(requests[1].Cookie("vdkey"), "c-7f3a");
  EXPECT_EQ(requests[1].body,
            std::string(kReturnAddress) + "&userid=user01&pwd=secret&vdcode=ab12");
  EXPECT_EQ(requests[2].target, "/login?act=exit");
  EXPECT_EQ(requests[2].Cookie("session"), "s-42");
  for (const RecordedRequest& request : requests)
    EXPECT_TRUE(request.secure);
}

TEST_F(AccountWindowTest, LeftPressOnTheCaptchaPictureFetchesOne) {
  ServeCaptcha();
  SendMessageW(Control(quorvane::PictureBox::图片框2), WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(5, 5));
  SendMessageW(Control(quorvane::PictureBox::图片框2), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(Targets(), std::vector<std::string>{"/captcha"});
  // A click asks again, in the wording for a fresh picture.
  ExpectLog("登录信息:再次获取验证码中…\r\n");
  // The cover box does nothing on a press.
  SendMessageW(Control(quorvane::PictureBox::图片框1), WM_LBUTTONDOWN, MK_LBUTTON,
               MAKELPARAM(5, 5));
  EXPECT_EQ(Targets().size(), 1u);
}

struct LoginCase {
  const char* name;
  const char* answer;
  const char* resultLine;
  const char* caption;
  bool disabled;
};

void PrintTo(const LoginCase& c, std::ostream* os) { *os << c.name; }

class LoginOutcomeTest : public AccountWindowTest, public testing::WithParamInterface<LoginCase> {};

TEST_P(LoginOutcomeTest, LogsTheVerdictAndSetsTheButton) {
  const LoginCase& c = GetParam();
  site_.Route("POST", "/login", Html(c.answer));
  Fill("张三", "pw", "ab12");
  Click(Button::按钮1);
  ExpectLog(std::string("登录信息:正在登录...\r\n") + c.resultLine);
  EXPECT_EQ(WindowTextUtf8(LoginButton()), c.caption);
  EXPECT_EQ(IsWindowEnabled(LoginButton()) == FALSE, c.disabled);
  // The account's characters went out as code-page-936 bytes.
  ASSERT_EQ(site_.Requests().size(), 1u);
  EXPECT_EQ(site_.Requests()[0].body,
            std::string(kReturnAddress) + "&userid=%D5%C5%C8%FD&pwd=pw&vdcode=ab12");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LoginOutcomeTest,
    testing::Values(
        LoginCase{"captcha_error", "<p>验证码错误</p>", "登录信息:验证码错误\r\n", "登录失败",
                  false},
        LoginCase{"password_error", "<p>密码错误</p>", "登录信息:密码错误\r\n", "密码错误", false},
        LoginCase{"unknown_user", "<p>用户名不存在</p>", "登录信息:用户名不存在\r\n", "用户不存在",
                  false},
        LoginCase{"success", "<p>欢迎回来</p>", "登录信息:登录成功\r\n", "登录成功", true}),
    [](const testing::TestParamInfo<LoginCase>& info) { return std::string(info.param.name); });

// Disabling the focused login button must not hand the focus on to 编辑框5, whose focus would
// fetch a captcha behind the user's back, nor lose it, which would leave Escape nowhere to go.
TEST_F(AccountWindowTest, DisablingTheFocusedLoginButtonParksTheFocusOnTheWindow) {
  site_.Route("POST", "/login", Html("<p>欢迎回来</p>"));
  Fill("user01", "pw", "ab12");
  SetFocus(LoginButton());
  Click(Button::按钮1);
  EXPECT_FALSE(IsWindowEnabled(LoginButton()));
  EXPECT_EQ(GetFocus(), window_->hwnd());
  EXPECT_EQ(Targets(), std::vector<std::string>{"/login"});
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(PumpUntil([&] { return window_->hwnd() == nullptr; }));
}

}  // namespace
}  // namespace quorvane::win32::test
