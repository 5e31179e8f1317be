// What a user does while the login's answer comes in runs nested inside the login, as the login
// reads its answer: a logout and a second login, a clear, a query, a new captcha, Escape and
// pastes. A user reported that on X11 all of it waited for the login to end instead. Here the
// window runs on Xvfb through Qt's xcb platform and the clicks and keys come from the X server
// itself (XTEST), stamped with its time, while the stand-in site trickles the login's answer or
// holds back its headers. Also: input and what the window asks for meanwhile (a focus that
// fetches a captcha) run in the order they came when a fetch waited for both. Skipped (exit
// code 77) where Xvfb is not installed.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "answer_timeline.h"
#include "close_watch.h"
#include "controls/controls.h"
#include "net/endpoints.h"
#include "net/network_options.h"
#include "qt/main_window.h"
#include "query/query_state.h"
#include "testsite/stand_in_site.h"
#include "text/encoding.h"
#include "text/text_ops.h"
#include "video_page.h"
#include "x11_input.h"
#include "x11_test_main.h"

using namespace std::chrono_literals;
using namespace quorvane;
using namespace quorvane::query_test;

namespace {

// A video page without a CID: the query makes one request and logs the details.
PageFields PageWithoutCid() {
  PageFields fields;
  fields.cid = std::nullopt;
  return fields;
}

testsite::Response Answer(const char* contentType, std::string body) {
  testsite::Response answer;
  answer.contentType = contentType;
  answer.body = std::move(body);
  return answer;
}

const std::string kLoggingIn = "登录信息:正在登录...\r\n";
const std::string kWrongPassword = "登录信息:密码错误\r\n";
const std::string kNoSuchUser = "登录信息:用户名不存在\r\n";
const std::string kLoggedOut = "登录信息:账号已注销\r\n";
const std::string kCaptchaFocused = "登录信息:获取验证码中…\r\n";
const std::string kCaptchaClicked = "登录信息:再次获取验证码中…\r\n";

}  // namespace

class X11NestedInputTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void inputDuringTheLoginsAnswerRunsNested_data();
  void inputDuringTheLoginsAnswerRunsNested();
  void closeDuringTheLoginsAnswerClosesAtOnce_data();
  void closeDuringTheLoginsAnswerClosesAtOnce();
  void eachPasteTakesTheClipboardOfItsMoment();
  void inputAndAFocusDuringAFetchRunInTheOrderTheyCame_data();
  void inputAndAFocusDuringAFetchRunInTheOrderTheyCame();

 private:
  QWidget* Widget(const char* name) const {
    return window_->findChild<QWidget*>(QString::fromUtf8(name));
  }
  QPoint OnScreen(const char* name) const {
    QWidget* widget = Widget(name);
    return widget->mapToGlobal(widget->rect().center());
  }
  std::string Log() { return GbkToUtf8(window_->controls().ReadContent(EditBox::编辑框1).view()); }
  std::string Content(EditBox box) {
    return GbkToUtf8(window_->controls().ReadContent(box).view());
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const testsite::RecordedRequest& request : site_->Requests())
      targets.push_back(request.target);
    return targets;
  }
  // Logs in with the wrong password (the site says so, in an answer of six pieces that begins
  // `headersAfter` after the login reached the site), and has `during` play the user on another
  // thread meanwhile. Returns when the login has ended.
  void LoginWhile(std::chrono::milliseconds headersAfter,
                  std::function<void(X11Input&, const AnswerTimeline&)> during);
  // Waits until the input the user made has been handled and the window is idle.
  void Settle() {
    QTest::qWait(300);
    QTRY_VERIFY(!HandlerRunning());
  }

  std::unique_ptr<testsite::StandInSite> site_;
  std::unique_ptr<QueryState> state_;
  std::unique_ptr<MainWindow> window_;
  PageFields page_;
  std::chrono::milliseconds headersAfter_{0};
  std::promise<void> loginArrived_;
  std::atomic<bool> captchaSlow_{false};
  std::promise<void> slowCaptchaArrived_;
  std::shared_future<void> userDone_;
};

void X11NestedInputTest::initTestCase() { QVERIFY2(X11Input().ok(), "no XTEST on the display"); }

void X11NestedInputTest::init() {
  site_ = std::make_unique<testsite::StandInSite>();
  TrustOnlyCertificateForTesting(site_->CertificatePem());
  loginArrived_ = {};
  slowCaptchaArrived_ = {};
  captchaSlow_ = false;
  site_->Route("POST", "/login", [this](const testsite::RecordedRequest& request) {
    testsite::Response answer;
    // A second login, made nested, is answered at once and differently.
    if (request.body.find("pwd=again") != std::string::npos) {
      answer.body = "<p>用户名不存在</p>";
      return answer;
    }
    loginArrived_.set_value();
    std::this_thread::sleep_for(headersAfter_);
    answer.body = "<p>密码错误</p>";
    answer.body.resize(600, ' ');
    answer.pieceSize = 100;
    answer.pauseBeforePiece = kAnswerPause;
    return answer;
  });
  site_->Route("GET", "/login", Answer("text/html", "bye"));
  site_->Route("GET", "/captcha", [this](const testsite::RecordedRequest&) {
    if (captchaSlow_.exchange(false)) {
      slowCaptchaArrived_.set_value();
      // Slow until the user is done, and a while longer for the window to see all of it.
      userDone_.wait_for(5s);
      std::this_thread::sleep_for(300ms);
    }
    return Answer("image/png", "");
  });
  page_ = PageWithoutCid();
  site_->Route("GET", "/video/av1219760", Answer("text/html; charset=utf-8", VideoPageHtml(page_)));

  state_ = std::make_unique<QueryState>();
  Endpoints endpoints{site_->HttpHost(), site_->HttpHost(), site_->HttpsHost(), site_->HttpsHost(),
                      "game.example.test"};
  window_ = std::make_unique<MainWindow>(endpoints, *state_);
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  Widget("编辑框3")->setFocus(Qt::OtherFocusReason);
  QCoreApplication::processEvents();
  window_->controls().WriteContent(EditBox::编辑框3, Local("demo"));
  window_->controls().WriteContent(EditBox::编辑框4, Local("wrong"));
  window_->controls().WriteContent(EditBox::编辑框5, Local("abcd"));
  window_->controls().WriteContent(EditBox::编辑框1, Text());
  site_->ClearRequests();
}

void X11NestedInputTest::cleanup() {
  window_.reset();
  state_.reset();
  TrustOnlyCertificateForTesting("");
  site_.reset();
}

void X11NestedInputTest::LoginWhile(std::chrono::milliseconds headersAfter,
                                    std::function<void(X11Input&, const AnswerTimeline&)> during) {
  headersAfter_ = headersAfter;
  std::jthread user([arrived = loginArrived_.get_future(), headersAfter, during]() mutable {
    // A request that never comes fails the test, not the program.
    if (arrived.wait_for(10s) != std::future_status::ready) return;
    const AnswerTimeline timeline(std::chrono::steady_clock::now(), headersAfter);
    X11Input input;
    during(input, timeline);
  });
  QTest::mouseClick(qobject_cast<QPushButton*>(Widget("按钮1")), Qt::LeftButton);
}

void X11NestedInputTest::inputDuringTheLoginsAnswerRunsNested_data() {
  QTest::addColumn<int>("headersAfter");
  QTest::addColumn<QByteArray>("what");
  QTest::addColumn<QString>("expectedLog");
  QTest::addColumn<QString>("expectedCaption");

  const auto add = [](const char* name, int headersAfter, const char* what, const std::string& log,
                      const char* caption) {
    QTest::newRow(name) << headersAfter << QByteArray(what) << QString::fromStdString(log)
                        << QString::fromUtf8(caption);
  };
  // The outer login judges its own answer last, and sets the button last.
  add("logout and a second login", 0, "relogin",
      kLoggingIn + kLoggedOut + kCaptchaFocused + kLoggingIn + kNoSuchUser + kWrongPassword,
      "密码错误");
  add("clear", 0, "clear", kWrongPassword, "密码错误");
  add("query", 0, "query", kLoggingIn + DetailLines(PageWithoutCid()) + kWrongPassword, "密码错误");
  add("captcha picture", 0, "picture", kLoggingIn + kCaptchaClicked + kWrongPassword, "密码错误");
  // Clicked while the login still waits for its answer's headers: the logout runs as soon as
  // they come.
  add("logout before the headers", 1000, "logout", kLoggingIn + kLoggedOut + kWrongPassword,
      "密码错误");
}

void X11NestedInputTest::inputDuringTheLoginsAnswerRunsNested() {
  QFETCH(int, headersAfter);
  QFETCH(QByteArray, what);
  QFETCH(QString, expectedLog);
  QFETCH(QString, expectedCaption);
  const QPoint logout = OnScreen("按钮3");
  const QPoint password = OnScreen("编辑框4");
  const QPoint captcha = OnScreen("编辑框5");
  const QPoint login = OnScreen("按钮1");
  const QPoint clear = OnScreen("清空内容");
  const QPoint query = OnScreen("按钮2");
  const QPoint picture = OnScreen("图片框2");

  LoginWhile(std::chrono::milliseconds(headersAfter),
             [&](X11Input& user, const AnswerTimeline& at) {
               if (what == "relogin") {
                 at.InPause(0);
                 user.Click(logout);
                 at.InPause(1);
                 user.Click(password);
                 user.Type("again");
                 at.InPause(2);
                 user.Click(captcha);
                 user.Type("abcd");
                 at.InPause(3);
                 user.Click(login);
                 return;
               }
               if (what == "logout") {
                 at.BeforeTheAnswer();
                 user.Click(logout);
                 return;
               }
               at.InPause(0);
               if (what == "clear") {
                 user.Click(clear);
               } else if (what == "query") {
                 user.Click(query);
               } else if (what == "picture") {
                 user.Click(picture);
               }
             });
  Settle();
  QCOMPARE(QString::fromStdString(Log()), expectedLog);
  QCOMPARE(qobject_cast<QPushButton*>(Widget("按钮1"))->text(), expectedCaption);
}

void X11NestedInputTest::closeDuringTheLoginsAnswerClosesAtOnce_data() {
  QTest::addColumn<int>("headersAfter");
  QTest::addColumn<bool>("byWindowManager");
  QTest::newRow("Escape") << 0 << false;
  QTest::newRow("Escape before the headers") << 1000 << false;
  QTest::newRow("window manager's close") << 0 << true;
  QTest::newRow("window manager's close before the headers") << 1000 << true;
}

void X11NestedInputTest::closeDuringTheLoginsAnswerClosesAtOnce() {
  // The window goes while the login still runs (as soon as the headers come, if they are late),
  // and the login still ends as it would have.
  QFETCH(int, headersAfter);
  QFETCH(bool, byWindowManager);
  CloseWatch closing;
  window_->installEventFilter(&closing);
  const auto window = static_cast<uint32_t>(window_->winId());
  LoginWhile(std::chrono::milliseconds(headersAfter),
             [&](X11Input& user, const AnswerTimeline& at) {
               if (headersAfter > 0) {
                 at.BeforeTheAnswer();
               } else {
                 at.InPause(0);
               }
               if (byWindowManager) {
                 user.AskToClose(window);
               } else {
                 user.Press({kEscapeKeysym});
               }
             });
  QVERIFY(closing.closed);
  QVERIFY(closing.handlerRunningAtClose);
  QCOMPARE(QString::fromStdString(Log()), QString::fromStdString(kLoggingIn + kWrongPassword));
}

void X11NestedInputTest::eachPasteTakesTheClipboardOfItsMoment() {
  X11Clipboard clipboard;
  QVERIFY(clipboard.ok());
  clipboard.Copy("first");
  const QPoint account = OnScreen("编辑框3");
  const QPoint password = OnScreen("编辑框4");
  LoginWhile(0ms, [&](X11Input& user, const AnswerTimeline& at) {
    at.InPause(0);
    user.Click(account);
    user.Press({kControlKeysym, 'v'});
    at.InPause(1);
    clipboard.Copy("second");
    user.Click(password);
    user.Press({kControlKeysym, 'v'});
  });
  Settle();
  QCOMPARE(QString::fromStdString(Content(EditBox::编辑框3)), QStringLiteral("demofirst"));
  QCOMPARE(QString::fromStdString(Content(EditBox::编辑框4)), QStringLiteral("second"));
}

void X11NestedInputTest::inputAndAFocusDuringAFetchRunInTheOrderTheyCame_data() {
  QTest::addColumn<QByteArray>("what");
  QTest::addColumn<std::vector<std::string>>("expectedTargets");
  QTest::addColumn<QString>("expectedLog");
  const std::string details = DetailLines(PageWithoutCid());
  QTest::newRow("click, then focus")
      << QByteArray("query,focus")
      << std::vector<std::string>{"/captcha", "/video/av1219760", "/captcha"}
      << QString::fromStdString(kCaptchaFocused + details + kCaptchaFocused);
  QTest::newRow("focus, then click")
      << QByteArray("focus,query")
      << std::vector<std::string>{"/captcha", "/captcha", "/video/av1219760"}
      << QString::fromStdString(kCaptchaFocused + kCaptchaFocused + details);
  // The clear came last: the log it leaves is empty, whatever ran before it.
  QTest::newRow("clicks around a focus")
      << QByteArray("query,focus,clear")
      << std::vector<std::string>{"/captcha", "/video/av1219760", "/captcha"} << QString();
}

void X11NestedInputTest::inputAndAFocusDuringAFetchRunInTheOrderTheyCame() {
  // The user clicks into the captcha box, which fetches a captcha from a slow site. Meanwhile
  // the user clicks buttons and switches to another program and back, which hands the focus to
  // the captcha box again and so asks for a second captcha: each runs in the order it came.
  QFETCH(QByteArray, what);
  QFETCH(std::vector<std::string>, expectedTargets);
  QFETCH(QString, expectedLog);
  captchaSlow_ = true;
  std::promise<void> done;
  userDone_ = done.get_future().share();
  const QPoint captcha = OnScreen("编辑框5");
  const QPoint query = OnScreen("按钮2");
  const QPoint clear = OnScreen("清空内容");
  const auto window = static_cast<uint32_t>(window_->winId());
  const QList<QByteArray> steps = what.split(',');
  std::jthread user([arrived = slowCaptchaArrived_.get_future(), &done, captcha, query, clear,
                     window, steps]() mutable {
    X11Input input;
    input.Click(captcha);
    // A request that never comes fails the test, not the program.
    if (arrived.wait_for(10s) != std::future_status::ready) return;
    std::this_thread::sleep_for(200ms);
    for (const QByteArray& step : steps) {
      if (step == "query") {
        input.Click(query);
      } else if (step == "clear") {
        input.Click(clear);
      } else if (step == "focus") {
        input.FocusElsewhere();
        // Qt takes a window's focus away only once it has stayed away for a moment.
        std::this_thread::sleep_for(700ms);
        input.FocusBack(window);
        // The focus reaches the window before the next step's input.
        std::this_thread::sleep_for(200ms);
      }
    }
    done.set_value();
  });
  QTRY_COMPARE_WITH_TIMEOUT(Targets().size(), expectedTargets.size(), 10000);
  user.join();
  Settle();
  QCOMPARE(Targets(), expectedTargets);
  QCOMPARE(QString::fromStdString(Log()), expectedLog);
}

int main(int argc, char* argv[]) { return RunOnVirtualDisplay<X11NestedInputTest>(argc, argv); }

#include "x11_nested_input_test.moc"
