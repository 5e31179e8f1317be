// While a query's fetch waits on a slow site, the window draws itself, timers run and an animated
// picture plays, but user input waits in the window system's queue and no handler of the event
// table runs; once the query has ended, what waited happens once, in order. The window runs on
// Qt's "vnc" platform so that clicks and keys arrive through the window system's queue (see
// rfb_input.h); the site writes them while the query waits on it.
#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QExposeEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "controls/controls.h"
#include "net/endpoints.h"
#include "net/network_options.h"
#include "qt/main_window.h"
#include "query/query_state.h"
#include "rfb_input.h"
#include "support/picture_fixtures.h"
#include "testsite/stand_in_site.h"
#include "text/encoding.h"
#include "video_page.h"

using namespace std::chrono_literals;
using namespace quorvane;
using namespace quorvane::query_test;

namespace {

// The port of the platform's server, fixed before the application exists; the process id keeps
// test programs running side by side apart.
int VncPort() { return 20000 + static_cast<int>(getpid() % 20000); }

RfbInput* rfb = nullptr;

// Whether a handler of the event table is running: each puts up the busy cursor for its length.
bool HandlerRunning() { return QGuiApplication::overrideCursor() != nullptr; }

// Counts events of some types that reach a watched object while a handler runs.
class DuringHandler : public QObject {
 public:
  explicit DuringHandler(QEvent::Type type) : type_(type) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == type_ && HandlerRunning()) ++count;
    return false;
  }
  int count = 0;

 private:
  QEvent::Type type_;
};

// Notes the moment the window is hidden (closed).
class CloseWatch : public QObject {
 public:
  explicit CloseWatch(const testsite::StandInSite& site) : site_(site) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide && !closed) {
      closed = true;
      handlerRunningAtClose = HandlerRunning();
      requestsAtClose = site_.Requests().size();
    }
    return false;
  }
  bool closed = false;
  bool handlerRunningAtClose = false;
  size_t requestsAtClose = 0;

 private:
  const testsite::StandInSite& site_;
};

std::string CoverBmp() { return SolidBmp(8, 8, 255, 0, 0); }

const char kPlayXml[] = "<video><durl><url>http://cdn.example/1.flv</url></durl></video>";
// The play-address request for CID 123, with the signature the program is built with.
const char kPlayTarget[] = "/playurl?quality=2&sign=d2c95a0e7b13f4a8c60e5b9d27a3f1c4&cid=123";

}  // namespace

class WindowAliveTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void inputDuringEachFetchWaitsThenRunsInOrder();
  void windowDrawsAndAnimatesWhileAFetchWaits();
  void handlersAskedForDuringAFetchRunAfterIt();
  void nothingAskedForAfterAWaitingCloseStartsOnceTheWindowIsGone();

 private:
  template <typename W>
  W* Find(const char* name) {
    return window_->findChild<W*>(QString::fromUtf8(name));
  }
  QPoint OnScreen(const char* name) {
    QWidget* widget = Find<QWidget>(name);
    return widget->mapToGlobal(widget->rect().center());
  }
  // A video page whose cover and play address are on the site.
  PageFields Fields() const {
    PageFields fields;
    fields.title = "慢视频";
    fields.cover = "http://" + site_->HttpHost() + "/cover.bmp";
    return fields;
  }
  // The page, the cover and the play address; `during` runs on the site's thread as each
  // request arrives, and the answer follows after a pause in which the query waits.
  void ServeSlowly(std::function<void(const std::string& path)> during);
  std::string Log() { return GbkToUtf8(window_->controls().ReadContent(EditBox::编辑框1).view()); }
  std::vector<std::string> Targets() const {
    std::vector<std::string> targets;
    for (const testsite::RecordedRequest& request : site_->Requests())
      targets.push_back(request.target);
    return targets;
  }
  std::vector<std::string> QueryTargets() const {
    return {"/video/av1219760", "/cover.bmp", kPlayTarget};
  }
  std::string QueryLog() const {
    return DetailLines(Fields()) + SegmentLines({"http://cdn.example/1.flv"});
  }

  std::unique_ptr<testsite::StandInSite> site_;
  std::unique_ptr<QueryState> state_;
  std::unique_ptr<MainWindow> window_;
};

void WindowAliveTest::initTestCase() { QVERIFY2(rfb->ok(), "no RFB connection to the platform"); }

void WindowAliveTest::init() {
  site_ = std::make_unique<testsite::StandInSite>();
  TrustOnlyCertificateForTesting(site_->CertificatePem());
  state_ = std::make_unique<QueryState>();
  Endpoints endpoints = Endpoints::Default();
  endpoints.videoHost = site_->HttpHost();
  endpoints.playUrlHost = site_->HttpHost();
  endpoints.captchaHost = site_->HttpsHost();
  window_ = std::make_unique<MainWindow>(endpoints, *state_);
  window_->show();
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void WindowAliveTest::cleanup() {
  window_.reset();
  state_.reset();
  TrustOnlyCertificateForTesting("");
  site_.reset();
}

void WindowAliveTest::ServeSlowly(std::function<void(const std::string& path)> during) {
  const auto slowly = [during](testsite::Response answer) {
    return [during, answer](const testsite::RecordedRequest& request) {
      if (during) during(request.path);
      // Long enough for the waiting query to take in what was written meanwhile.
      std::this_thread::sleep_for(300ms);
      return answer;
    };
  };
  testsite::Response page;
  page.body = VideoPageHtml(Fields());
  site_->Route("GET", "/video/av1219760", slowly(page));
  testsite::Response cover;
  cover.contentType = "image/bmp";
  cover.body = CoverBmp();
  site_->Route("GET", "/cover.bmp", slowly(cover));
  testsite::Response play;
  play.contentType = "text/xml";
  play.body = kPlayXml;
  site_->Route("GET", "/playurl", slowly(play));
}

void WindowAliveTest::inputDuringEachFetchWaitsThenRunsInOrder() {
  // While the page is fetched the user clicks into the account box and types "a", during the
  // cover "b", during the play address "c" and then Escape.
  const QPoint accountBox = OnScreen("编辑框3");
  ServeSlowly([accountBox](const std::string& path) {
    if (path == "/video/av1219760") {
      rfb->Click(accountBox);
      rfb->Type("a");
    } else if (path == "/cover.bmp") {
      rfb->Type("b");
    } else if (path == "/playurl") {
      rfb->Type("c");
      rfb->Key(kEscapeKeysym);
    }
  });
  auto* account = Find<QLineEdit>("编辑框3");
  // A timer looks at the box throughout: timers run while a fetch waits.
  int ticksDuringHandler = 0;
  bool typedDuringHandler = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (!HandlerRunning()) return;
    ++ticksDuringHandler;
    if (!account->text().isEmpty() || account->hasFocus()) typedDuringHandler = true;
  });
  probe.start(5ms);
  CloseWatch closing(*site_);
  window_->installEventFilter(&closing);

  // The click is delivered at once; it returns when the handler has ended.
  QTest::mouseClick(Find<QPushButton>("按钮2"), Qt::LeftButton);
  QVERIFY(!HandlerRunning());
  QCOMPARE(Targets(), QueryTargets());
  QCOMPARE(Log(), QueryLog());
  QVERIFY(ticksDuringHandler > 10);
  QVERIFY(!typedDuringHandler);
  QVERIFY(!closing.closed);

  // Then the waiting input: the focus, the three letters once each and in order, and Escape.
  QTRY_VERIFY(closing.closed);
  QCOMPARE(account->text(), QStringLiteral("abc"));
  QVERIFY(!closing.handlerRunningAtClose);
  QCOMPARE(closing.requestsAtClose, QueryTargets().size());
  QCOMPARE(Targets(), QueryTargets());
  QCOMPARE(Log(), QueryLog());
}

void WindowAliveTest::windowDrawsAndAnimatesWhileAFetchWaits() {
  // An animated captcha picture plays in 图片框2 (two frames of 20 ms).
  test_support::GifRecipe gif;
  gif.width = gif.height = 4;
  gif.globalColours = {0xff0000, 0x0000ff};
  for (uint8_t index : {0, 1}) {
    test_support::GifFrameRecipe frame;
    frame.width = frame.height = 4;
    frame.indices.assign(16, index);
    frame.delayHundredths = 2;
    gif.frames.push_back(frame);
  }
  window_->controls().WritePicture(PictureBox::图片框2, test_support::Gif(gif));
  // While the page is fetched the user clicks 查询 again.
  const QPoint queryButton = OnScreen("按钮2");
  std::atomic<int> pageRequests = 0;
  ServeSlowly([&pageRequests, queryButton](const std::string& path) {
    if (path == "/video/av1219760" && pageRequests++ == 0) rfb->Click(queryButton);
  });

  DuringHandler exposes(QEvent::Expose);
  window_->windowHandle()->installEventFilter(&exposes);
  DuringHandler windowPaints(QEvent::Paint);
  window_->installEventFilter(&windowPaints);
  DuringHandler picturePaints(QEvent::Paint);
  Find<QWidget>("图片框2")->installEventFilter(&picturePaints);
  // Another window is laid over ours and taken away: the window system says what to draw again.
  QTimer::singleShot(100ms, window_.get(), [this] {
    const QRect all(QPoint(0, 0), window_->size());
    QCoreApplication::postEvent(window_->windowHandle(), new QExposeEvent(QRegion(all)));
    window_->update();
  });

  QTest::mouseClick(Find<QPushButton>("按钮2"), Qt::LeftButton);
  QVERIFY(exposes.count >= 1);
  QVERIFY(windowPaints.count >= 1);
  QVERIFY2(picturePaints.count >= 5, qPrintable(QString::number(picturePaints.count)));
  // The second click waited: the first query's requests all came before any of the second's.
  QCOMPARE(Targets(), QueryTargets());
  QTRY_COMPARE(Targets().size(), 2 * QueryTargets().size());
  QTRY_VERIFY(!HandlerRunning());
  const std::vector<std::string> once = QueryTargets();
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  QCOMPARE(Targets(), twice);
  QCOMPARE(Log(), QueryLog() + QueryLog());
}

void WindowAliveTest::handlersAskedForDuringAFetchRunAfterIt() {
  // Not input, so not held by the window system: the window coming back to the front hands the
  // focus to 编辑框5, a program presses 清空内容, something asks the window to close. Each would
  // start a handler or close the window in the middle of the query. They are asked for while
  // the cover is fetched, when the log holds the page's details already.
  ServeSlowly(nullptr);
  auto* captchaBox = Find<QLineEdit>("编辑框5");
  auto* clear = Find<QPushButton>("清空内容");
  bool asked = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (asked || !HandlerRunning() || Targets().size() < 2) return;
    asked = true;
    captchaBox->setFocus(Qt::ActiveWindowFocusReason);
    clear->click();
    window_->close();
  });
  probe.start(5ms);
  CloseWatch closing(*site_);
  window_->installEventFilter(&closing);

  QTest::mouseClick(Find<QPushButton>("按钮2"), Qt::LeftButton);
  QVERIFY(asked);
  QCOMPARE(Targets(), QueryTargets());
  QCOMPARE(Log(), QueryLog());
  QVERIFY(window_->isVisible());

  // Then, in the order asked for: the captcha is fetched (its log line), the log is cleared and
  // the window closes.
  QTRY_VERIFY(closing.closed);
  std::vector<std::string> withCaptcha = QueryTargets();
  withCaptcha.push_back("/captcha");
  QCOMPARE(Targets(), withCaptcha);
  QCOMPARE(closing.requestsAtClose, withCaptcha.size());
  QVERIFY(!closing.handlerRunningAtClose);
  QCOMPARE(Log(), std::string());
}

void WindowAliveTest::nothingAskedForAfterAWaitingCloseStartsOnceTheWindowIsGone() {
  // While the cover is fetched the user presses Escape, and then the window comes back to the
  // front, which hands the focus to 编辑框5. The key waits for the query and then closes the
  // window; the captcha that the focus asked for is not fetched for a window that is gone. The
  // query is started by a click through the window system, as the user starts it, so that the
  // waiting key comes right after the handler.
  std::atomic<bool> escapeSent = false;
  ServeSlowly([&escapeSent](const std::string& path) {
    if (path != "/cover.bmp") return;
    rfb->Key(kEscapeKeysym);
    escapeSent = true;
  });
  auto* captchaBox = Find<QLineEdit>("编辑框5");
  bool asked = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (asked || !HandlerRunning() || !escapeSent) return;
    asked = true;
    captchaBox->setFocus(Qt::ActiveWindowFocusReason);
  });
  probe.start(5ms);
  CloseWatch closing(*site_);
  window_->installEventFilter(&closing);

  rfb->Click(OnScreen("按钮2"));
  QTRY_VERIFY(closing.closed);
  QVERIFY(asked);
  QVERIFY(!closing.handlerRunningAtClose);
  // Time enough for a captcha request to reach the site, were one made.
  QTest::qWait(500);
  QCOMPARE(Targets().size(), closing.requestsAtClose);
  std::vector<std::string> query = Targets();
  query.resize(QueryTargets().size());
  QCOMPARE(query, QueryTargets());
}

int main(int argc, char* argv[]) {
  const QByteArray platform = "vnc:size=1024x768:port=" + QByteArray::number(VncPort());
  qputenv("QT_QPA_PLATFORM", platform);
  QApplication app(argc, argv);
  RfbInput input(VncPort());
  rfb = &input;
  WindowAliveTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_alive_test.moc"
