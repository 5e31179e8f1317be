// The account workflows end to end: the real window on the offscreen platform, the real
// network layer, and a stand-in site whose record shows what was actually sent.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <memory>
#include <string>

#include "net/network_options.h"
#include "qt/main_window.h"
#include "query/query_state.h"
#include "support/image_bytes.h"
#include "testsite/stand_in_site.h"
#include "text/encoding.h"
#include "text/text_ops.h"

using namespace std::chrono_literals;

namespace quorvane {
namespace {

using testsite::RecordedRequest;
using testsite::Response;
using testsite::StandInSite;

// Only passed as the last endpoint; it appears, URL-encoded, in kReturnAddress, the field that
// starts every login body.
constexpr const char* kGameHost = "game.example.test";
constexpr const char* kReturnAddress = "gourl=http%3A%2F%2Fgame.example.test%2Findex.html";

// A real PNG, so that the captcha box visibly shows something that a clear must remove.
std::string CaptchaPng() {
  // A filled 40×20 image makes a grab of the captcha box differ from blankCaptcha_.
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  return test_support::EncodeImage(image, "PNG").str();
}

Response Page(std::string utf8Body) {
  Response page;
  page.body = std::move(utf8Body);
  return page;
}

// A login answer that trickles in for about a second and a half, long enough for posted
// clicks to be dispatched inside the read loop.
Response SlowPage(std::string utf8Body) {
  Response page = Page(std::move(utf8Body));
  // Padding to 320 bytes sent in 16-byte pieces with an 80 ms pause before each gives 20 pieces,
  // about 1.6 s.
  page.body.resize(320, ' ');
  page.pieceSize = 16;
  page.pauseBeforePiece = 80ms;
  return page;
}

// The controls hold local-code-page bytes, so they are turned into UTF-8 before being compared
// with fromUtf8 literals.
QString Shown(const Text& text) { return QString::fromStdString(GbkToUtf8(text.view())); }

}  // namespace

class AccountWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void captchaCookieTravelsWithLoginAndLoginCookieWithLogout();
  void judgedOutcomes_data();
  void judgedOutcomes();
  void emptyFieldStops_data();
  void emptyFieldStops();
  void fieldsAreEncodedAsTheSiteExpects_data();
  void fieldsAreEncodedAsTheSiteExpects();
  void unreachableSiteLeavesLoginDisabledUntilLogout();
  void captchaOnFocusAndOnClick();
  void nestedLogoutAndLoginDuringSlowAnswer();
  void closingTheWindowDuringSlowLoginEndsCleanly();

 private:
  void Open(const Endpoints& endpoints);
  Endpoints SiteEndpoints() const;
  QWidget* Widget(const char* utf8Name) const;
  QAbstractButton* LoginButton() const;
  void Click(const char* utf8Name) const;
  void Focus(const char* utf8Name) const;
  void Fill(const char* account, const char* password, const char* captcha);
  QString Log() const;
  QImage CaptchaShown() const;

  // Requests() returns the record of what the window sent, and Route sets the answer for a method
  // and path.
  std::unique_ptr<StandInSite> site_;
  std::unique_ptr<QueryState> state_;
  // A QPointer, so a window deleted elsewhere reads as null rather than dangling.
  QPointer<MainWindow> window_;
  // The grab of the empty captcha box taken in Open, against which the tests check whether an
  // image is shown.
  QImage blankCaptcha_;
};

void AccountWindowTest::init() {
  site_ = std::make_unique<StandInSite>();
  TrustOnlyCertificateForTesting(site_->CertificatePem());
  Open(SiteEndpoints());
}

void AccountWindowTest::cleanup() {
  // The window goes first because it was built on *state_; deleting a null QPointer's data does
  // nothing.
  delete window_.data();
  state_.reset();
  site_.reset();
}

Endpoints AccountWindowTest::SiteEndpoints() const {
  return Endpoints{site_->HttpHost(), site_->HttpHost(), site_->HttpsHost(), site_->HttpsHost(),
                   kGameHost};
}

void AccountWindowTest::Open(const Endpoints& endpoints) {
  // Open can run a second time within a test, with other endpoints, so any earlier window is
  // deleted and a new QueryState is made.
  delete window_.data();
  state_ = std::make_unique<QueryState>();
  window_ = new MainWindow(endpoints, *state_);
  window_->show();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  // Park the focus on the account box, so that only the tests themselves move it into the
  // captcha box; then start from an empty log and an empty record.
  Focus("编辑框3");
  // Lets the focus change be handled before the log box and the record are cleared, so what it
  // produced cannot leak into a test.
  QCoreApplication::processEvents();
  window_->controls().WriteContent(EditBox::编辑框1, Text());
  site_->ClearRequests();
  // Grabbed after the reset and before any image is fetched.
  blankCaptcha_ = CaptchaShown();
}

QWidget* AccountWindowTest::Widget(const char* utf8Name) const {
  auto* widget = window_->findChild<QWidget*>(QString::fromUtf8(utf8Name));
  // A renamed or missing control stops the run here instead of a null pointer reaching a test.
  if (widget == nullptr) qFatal("no control named %s", utf8Name);
  return widget;
}

QAbstractButton* AccountWindowTest::LoginButton() const {
  // 按钮1 is the login button, and its caption and enabled state carry the outcome of a login.
  return qobject_cast<QAbstractButton*>(Widget("按钮1"));
}

void AccountWindowTest::Click(const char* utf8Name) const {
  // The tests read the log right after a click, so the click's handler, including its exchange
  // with the site, has finished by the time this returns.
  QTest::mouseClick(Widget(utf8Name), Qt::LeftButton);
}

void AccountWindowTest::Focus(const char* utf8Name) const {
  // A focus-triggered captcha fetch is awaited with QTRY_COMPARE where it matters, not assumed
  // done here.
  Widget(utf8Name)->setFocus(Qt::OtherFocusReason);
}

void AccountWindowTest::Fill(const char* account, const char* password, const char* captcha) {
  Controls& controls = window_->controls();
  // Box 3 holds the account, 4 the password and 5 the captcha; Local turns the UTF-8 literals into
  // the bytes the controls store.
  controls.WriteContent(EditBox::编辑框3, Local(account));
  controls.WriteContent(EditBox::编辑框4, Local(password));
  controls.WriteContent(EditBox::编辑框5, Local(captcha));
}

QString AccountWindowTest::Log() const {
  // Box 1 is the log that every result line is appended to.
  return Shown(window_->controls().ReadContent(EditBox::编辑框1));
}

// A rendered picture of the captcha box, so an empty box and one showing an image can be told
// apart.
QImage AccountWindowTest::CaptchaShown() const { return Widget("图片框2")->grab().toImage(); }

// The site ties the image to the login only through the cookie it set with the image, and the
// login's own cookie must then reach the logout.
void AccountWindowTest::captchaCookieTravelsWithLoginAndLoginCookieWithLogout() {
  Response captcha;
  captcha.contentType = "image/png";
  captcha.body = CaptchaPng();
  // The cookie the login route checks for; without it the site answers with the captcha error.
  captcha.headers = {{"Set-Cookie", "vdkey=c-7f3a; Path=/"}};
  site_->Route("GET", "/captcha", captcha);
  site_->Route("POST", "/login", [](const RecordedRequest& request) {
    if (request.Cookie("vdkey") != "c-7f3a") return Page("<p>验证码错误</p>");
    Response welcome = Page("<p>欢迎回来</p>");
    welcome.headers = {{"Set-Cookie", "session=s-42; Path=/"}};
    return welcome;
  });
  site_->Route("GET", "/login", Page("bye"));

  // Focusing the captcha box fetches the image; waiting for that one request ensures the vdkey
  // cookie is held before the login goes out.
  Focus("编辑框5");
  QTRY_COMPARE(site_->Requests().size(), size_t{1});
  Fill("user01", "secret", "ab12");
  Click("按钮1");
  // 按钮3 logs out.
  Click("按钮3");

  QCOMPARE(Log(), QString::fromUtf8("登录信息:获取验证码中…\r\n"
                                    "登录信息:正在登录...\r\n"
                                    "登录信息:登录成功\r\n"
                                    "登录信息:账号已注销\r\n"));
  // Logout re-enables the button but leaves the success caption in place.
  QVERIFY(LoginButton()->isEnabled());
  QCOMPARE(LoginButton()->text(), QString::fromUtf8("登录成功"));

  const auto requests = site_->Requests();
  // Captcha, login and logout in that order, with no other request.
  QCOMPARE(requests.size(), size_t{3});
  QCOMPARE(requests[0].target, std::string("/captcha"));
  QCOMPARE(requests[1].target, std::string("/login"));
  QCOMPARE(requests[1].Cookie("vdkey"), std::string("c-7f3a"));
  QCOMPARE(requests[2].method, std::string("GET"));
  QCOMPARE(requests[2].target, std::string("/login?act=exit"));
  QCOMPARE(requests[2].Cookie("session"), std::string("s-42"));
  for (const auto& request : requests)
    QVERIFY(request.secure);
}

// Each row gives the site's status and body, the line expected after "正在登录...", the button's
// caption, and whether the button ends disabled.
void AccountWindowTest::judgedOutcomes_data() {
  QTest::addColumn<int>("status");
  QTest::addColumn<QByteArray>("answer");
  QTest::addColumn<QString>("resultLine");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<bool>("disabled");

  auto row = [](const char* name, int status, const char* answer, const char* line,
                const char* caption, bool disabled) {
    QTest::newRow(name) << status << QByteArray(answer) << QString::fromUtf8(line)
                        << QString::fromUtf8(caption) << disabled;
  };
  row("captcha error", 200, "<p>验证码错误，请重试</p>", "登录信息:验证码错误\r\n", "登录失败",
      false);
  row("password error", 200, "<p>密码错误</p>", "登录信息:密码错误\r\n", "密码错误", false);
  row("unknown user", 200, "<p>用户名不存在</p>", "登录信息:用户名不存在\r\n", "用户不存在", false);
  // With both phrases present, the captcha phrase decides.
  row("both phrases: captcha wins", 200, "<p>密码错误</p><p>验证码错误</p>",
      "登录信息:验证码错误\r\n", "登录失败", false);
  row("success", 200, "<p>欢迎回来</p>", "登录信息:登录成功\r\n", "登录成功", true);
  // The site's error pages carry none of the three phrases, so they read as success.
  row("any other page", 500, "<h1>Internal Server Error</h1>", "登录信息:登录成功\r\n", "登录成功",
      true);
  // An empty body adds no result line and keeps the caption "登录", yet still leaves the button
  // disabled.
  row("empty answer", 200, "", "", "登录", true);
}

void AccountWindowTest::judgedOutcomes() {
  QFETCH(int, status);
  QFETCH(QByteArray, answer);
  Response page = Page(answer.toStdString());
  page.status = status;
  site_->Route("POST", "/login", page);

  // The space in the password shows up as %20 in the body checked below.
  Fill("user01", "secret pw", "ab12");
  Click("按钮1");

  QFETCH(QString, resultLine);
  QFETCH(QString, caption);
  QFETCH(bool, disabled);
  // Every sent attempt logs "正在登录..." first, and the row's line follows it.
  QCOMPARE(Log(), QString::fromUtf8("登录信息:正在登录...\r\n") + resultLine);
  QCOMPARE(LoginButton()->text(), caption);
  QCOMPARE(LoginButton()->isEnabled(), !disabled);
  // Password and captcha serve one attempt; the account stays for the next.
  Controls& controls = window_->controls();
  // Only the account survives a sent attempt.
  QCOMPARE(controls.ReadContent(EditBox::编辑框3), Text("user01"));
  QCOMPARE(controls.ReadContent(EditBox::编辑框4), Text());
  QCOMPARE(controls.ReadContent(EditBox::编辑框5), Text());

  const auto requests = site_->Requests();
  QCOMPARE(requests.size(), size_t{1});
  QVERIFY(requests[0].secure);
  QCOMPARE(requests[0].method, std::string("POST"));
  QCOMPARE(requests[0].target, std::string("/login"));
  QCOMPARE(requests[0].Header("Content-Type"), std::string("application/x-www-form-urlencoded"));
  // The fields follow the return address in the order userid, pwd, vdcode.
  QCOMPARE(requests[0].body,
           std::string(kReturnAddress) + "&userid=user01&pwd=secret%20pw&vdcode=ab12");
}

void AccountWindowTest::emptyFieldStops_data() {
  QTest::addColumn<QString>("account");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("captcha");
  QTest::addColumn<QString>("line");
  auto row = [](const char* name, const char* account, const char* password, const char* captcha,
                const char* line) {
    QTest::newRow(name) << QString::fromUtf8(account) << QString::fromUtf8(password)
                        << QString::fromUtf8(captcha) << QString::fromUtf8(line);
  };
  // A stopped login writes only its line; no "正在登录..." comes before it.
  row("account empty, others filled", "", "pw", "ab12", "登录信息:账号未填!!\r\n");
  row("password empty", "user01", "", "ab12", "登录信息:密码未填写\r\n");
  row("captcha empty", "user01", "pw", "", "登录信息:验证码未填写\r\n");
  // Only the exactly empty text is empty.
  row("spaces count as filled", " ", " ", "", "登录信息:验证码未填写\r\n");
}

void AccountWindowTest::emptyFieldStops() {
  Response image;
  image.contentType = "image/png";
  image.body = CaptchaPng();
  site_->Route("GET", "/captcha", image);
  // An image is loaded first so the test can show that a stopped login empties the captcha box.
  Click("图片框2");
  QVERIFY(CaptchaShown() != blankCaptcha_);
  // The fetch's log line and request are cleared, so only the stopped login's effects are checked.
  window_->controls().WriteContent(EditBox::编辑框1, Text());
  site_->ClearRequests();

  QFETCH(QString, account);
  QFETCH(QString, password);
  QFETCH(QString, captcha);
  Fill(account.toUtf8().constData(), password.toUtf8().constData(), captcha.toUtf8().constData());
  Click("按钮1");

  QFETCH(QString, line);
  QCOMPARE(Log(), line);
  QCOMPARE(CaptchaShown(), blankCaptcha_);
  // Nothing is sent when a field is empty.
  QVERIFY(site_->Requests().empty());
  QVERIFY(LoginButton()->isEnabled());
  QCOMPARE(LoginButton()->text(), QString::fromUtf8("登录"));
  Controls& controls = window_->controls();
  // Unlike a sent attempt, a stopped one keeps the password and the captcha.
  QCOMPARE(Shown(controls.ReadContent(EditBox::编辑框4)), password);
  QCOMPARE(Shown(controls.ReadContent(EditBox::编辑框5)), captcha);
}

void AccountWindowTest::fieldsAreEncodedAsTheSiteExpects_data() {
  QTest::addColumn<QString>("account");
  QTest::addColumn<QString>("password");
  QTest::addColumn<QString>("captcha");
  QTest::addColumn<QByteArray>("fields");
  auto row = [](const char* name, const char* account, const char* password, const char* captcha,
                const char* fields) {
    QTest::newRow(name) << QString::fromUtf8(account) << QString::fromUtf8(password)
                        << QString::fromUtf8(captcha) << QByteArray(fields);
  };
  // Dot, hyphen, underscore and "@" are sent as they are.
  row("plain account unchanged", "Mr.user-01_x@mail.com", "pw", "ab12",
      "&userid=Mr.user-01_x@mail.com&pwd=pw&vdcode=ab12");
  // Space becomes %20 and "+" becomes %2B, in both the account and the password.
  row("space and plus", "a b+c", "x y+z", "ab12", "&userid=a%20b%2Bc&pwd=x%20y%2Bz&vdcode=ab12");
  // 张三 is D5 C5 C8 FD in code page 936, 中 is D6 D0.
  row("Chinese as local bytes", "张三", "中", "ab12",
      "&userid=%D5%C5%C8%FD&pwd=%D6%D0&vdcode=ab12");
  // A line feed becomes %0A.
  row("line feed", "user01", "a\nb", "ab12", "&userid=user01&pwd=a%0Ab&vdcode=ab12");
  // The captcha gets no escaping at all, so "&" and "=" go out raw.
  row("captcha goes as typed", "user01", "pw", "a&b=c", "&userid=user01&pwd=pw&vdcode=a&b=c");
}

void AccountWindowTest::fieldsAreEncodedAsTheSiteExpects() {
  site_->Route("POST", "/login", Page("ok"));
  QFETCH(QString, account);
  QFETCH(QString, password);
  QFETCH(QString, captcha);
  Fill(account.toUtf8().constData(), password.toUtf8().constData(), captcha.toUtf8().constData());
  Click("按钮1");

  QFETCH(QByteArray, fields);
  const auto requests = site_->Requests();
  QCOMPARE(requests.size(), size_t{1});
  QCOMPARE(requests[0].body, kReturnAddress + fields.toStdString());
  // The length header has to match the body as sent, escapes included.
  QCOMPARE(requests[0].Header("Content-Length"), std::to_string(requests[0].body.size()));
  // The password appears nowhere in what the user sees.
  QVERIFY(!Log().contains(password));
}

void AccountWindowTest::unreachableSiteLeavesLoginDisabledUntilLogout() {
  // All four endpoints point at port 1 on the loopback address, where the login gets no answer:
  // only its first line is logged and the button stays disabled.
  Open(Endpoints{"127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1", "127.0.0.1:1", kGameHost});
  Fill("user01", "secret", "ab12");
  Click("按钮1");
  QCOMPARE(Log(), QString::fromUtf8("登录信息:正在登录...\r\n"));
  QVERIFY(!LoginButton()->isEnabled());

  // Logout alone restores the button and its caption after a login that never heard back.
  Click("按钮3");
  QCOMPARE(Log(), QString::fromUtf8("登录信息:正在登录...\r\n"
                                    "登录信息:账号已注销\r\n"));
  QVERIFY(LoginButton()->isEnabled());
  QCOMPARE(LoginButton()->text(), QString::fromUtf8("登录"));
}

// Every gain of focus fetches a fresh image, and so does a click on the image, even an empty one.
void AccountWindowTest::captchaOnFocusAndOnClick() {
  Response captcha;
  captcha.contentType = "image/png";
  captcha.body = CaptchaPng();
  site_->Route("GET", "/captcha", captcha);

  // A click on the image logs "再次获取验证码中…", while gaining focus logs "获取验证码中…".
  Click("图片框2");
  QVERIFY(CaptchaShown() != blankCaptcha_);
  Focus("编辑框5");
  QTRY_COMPARE(site_->Requests().size(), size_t{2});
  // Leaving the captcha box and coming back fetches again.
  Focus("编辑框3");
  Focus("编辑框5");
  QTRY_COMPARE(site_->Requests().size(), size_t{3});

  QCOMPARE(Log(), QString::fromUtf8("登录信息:再次获取验证码中…\r\n"
                                    "登录信息:获取验证码中…\r\n"
                                    "登录信息:获取验证码中…\r\n"));
  for (const auto& request : site_->Requests()) {
    QVERIFY(request.secure);
    QCOMPARE(request.target, std::string("/captcha"));
  }
  // A failed fetch empties the box rather than leaving the old image next to a new attempt.
  site_->Route("GET", "/captcha", Page(""));
  Click("图片框2");
  QCOMPARE(CaptchaShown(), blankCaptcha_);
}

// While the outer login's answer trickles in, the user clicks the captcha, logs out and logs in
// again. Each run judges its own answer, and the outer one has the last word on 按钮1.
void AccountWindowTest::nestedLogoutAndLoginDuringSlowAnswer() {
  // The outer login gets the slow success page and any other login gets a password error, so the
  // two results can be told apart in the log.
  site_->Route("POST", "/login", [](const RecordedRequest& request) {
    if (request.body.find("userid=outer") != std::string::npos) return SlowPage("<p>欢迎</p>");
    return Page("<p>密码错误</p>");
  });
  site_->Route("GET", "/login", Page("bye"));
  site_->Route("GET", "/captcha", Page(""));

  bool innerLoginRan = false;
  // Each timer fires 100 ms after the last, at about 100, 200 and 300 ms, well inside the outer
  // answer's 1.6 s, so they are dispatched from within the outer login's reads.
  QTimer::singleShot(100ms, window_, [&] {
    Click("图片框2");
    QTimer::singleShot(100ms, window_, [&] {
      Click("按钮3");
      QTimer::singleShot(100ms, window_, [&] {
        Fill("inner", "pw2", "cd2");
        Click("按钮1");
        innerLoginRan = true;
      });
    });
  });
  Fill("outer", "pw1", "cd1");
  Click("按钮1");

  // The inner login ran before the outer Click returned.
  QVERIFY(innerLoginRan);
  // The inner login is judged first because it finishes inside the outer one; the outer result
  // comes last.
  QCOMPARE(Log(), QString::fromUtf8("登录信息:正在登录...\r\n"
                                    "登录信息:再次获取验证码中…\r\n"
                                    "登录信息:账号已注销\r\n"
                                    "登录信息:正在登录...\r\n"
                                    "登录信息:密码错误\r\n"
                                    "登录信息:登录成功\r\n"));
  // The outer success, judged last, leaves the button disabled with the success caption.
  QVERIFY(!LoginButton()->isEnabled());
  QCOMPARE(LoginButton()->text(), QString::fromUtf8("登录成功"));

  const auto requests = site_->Requests();
  // Outer login, captcha fetch, logout and inner login, recorded in the order they reached the
  // site.
  QCOMPARE(requests.size(), size_t{4});
  QCOMPARE(requests[0].body, std::string(kReturnAddress) + "&userid=outer&pwd=pw1&vdcode=cd1");
  QCOMPARE(requests[1].target, std::string("/captcha"));
  QCOMPARE(requests[2].target, std::string("/login?act=exit"));
  QCOMPARE(requests[3].body, std::string(kReturnAddress) + "&userid=inner&pwd=pw2&vdcode=cd2");
}

// Closing the window while the login reads must not crash, and the program's loop must end
// once the handler has returned rather than hang on.
void AccountWindowTest::closingTheWindowDuringSlowLoginEndsCleanly() {
  site_->Route("POST", "/login", SlowPage("<p>欢迎</p>"));
  bool handlerReturned = false;
  bool gaveUpWaiting = false;
  Fill("user01", "pw", "ab12");
  // Run from inside exec, so the close at 200 ms lands while the slow answer is still being read.
  QTimer::singleShot(0, window_, [&] {
    QTimer::singleShot(200ms, window_, [&] { window_->close(); });
    Click("按钮1");
    handlerReturned = true;
  });
  // If the loop never ends, this stops it after 20 s and records the hang in gaveUpWaiting.
  QTimer safety;
  safety.setSingleShot(true);
  connect(&safety, &QTimer::timeout, [&] {
    gaveUpWaiting = true;
    QCoreApplication::quit();
  });
  safety.start(20s);
  // Under Qt's default, closing the last window ends exec; the test needs that end to come after
  // the handler has returned.
  QApplication::exec();

  QVERIFY(handlerReturned);
  QVERIFY(!gaveUpWaiting);
  // Closing hides the window but does not delete it.
  QVERIFY(!window_.isNull());
  QVERIFY(!window_->isVisible());
  // The login still reads its answer to the end and logs its result after the close.
  QCOMPARE(Log(), QString::fromUtf8("登录信息:正在登录...\r\n"
                                    "登录信息:登录成功\r\n"));
}

}  // namespace quorvane

// QTEST_MAIN builds the QApplication and runs every private slot, with init before and cleanup
// after each; the moc include supplies the Q_OBJECT code.
QTEST_MAIN(quorvane::AccountWindowTest)
#include "account_window_test.moc"
