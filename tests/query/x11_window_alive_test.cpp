// What a user saw under a plain X server: while a query waited on a slow site, another window
// was laid over Quorvane's and taken away again, and Quorvane's window went on showing the other
// window's pixels until the fetch ended; the desktop's liveness ping went unanswered. Here the
// window runs on Xvfb through Qt's xcb platform, and while the fetch waits the uncovered window
// must draw itself again and the ping be answered, while the window manager's request to close
// waits until the query has ended. Skipped (exit code 77) where Xvfb is not installed.
#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "close_watch.h"
#include "net/endpoints.h"
#include "qt/main_window.h"
#include "query/query_state.h"
#include "testsite/stand_in_site.h"
#include "video_page.h"
#include "x11_desktop.h"
#include "x11_test_main.h"

using namespace std::chrono_literals;
using namespace quorvane;
using namespace quorvane::query_test;

namespace {

constexpr uint32_t kMagenta = 0xff00ff;
constexpr uint32_t kPingStamp = 4242;

Endpoints VideosFrom(const testsite::StandInSite& site) {
  Endpoints endpoints = Endpoints::Default();
  endpoints.videoHost = site.HttpHost();
  return endpoints;
}

// The window, not yet shown, and a site whose page (without cover or CID) takes 1.5 s to come.
struct WindowOnASlowSite {
  WindowOnASlowSite() {
    PageFields fields;
    fields.cid = std::nullopt;
    testsite::Response page;
    page.body = VideoPageHtml(fields);
    site.Route("GET", "/video/av1219760", [page](const testsite::RecordedRequest&) {
      std::this_thread::sleep_for(1500ms);
      return page;
    });
  }

  testsite::StandInSite site;
  QueryState state;
  MainWindow window{VideosFrom(site), state};
};

}  // namespace

class X11WindowAliveTest : public QObject {
  Q_OBJECT
 private slots:
  void uncoveredWindowRedrawsAndPingIsAnsweredWhileAFetchWaits();
  void textDroppedWhileAFetchWaitsIsRefused();
};

void X11WindowAliveTest::uncoveredWindowRedrawsAndPingIsAnsweredWhileAFetchWaits() {
  X11Desktop desktop;
  QVERIFY(desktop.ok());
  WindowOnASlowSite slow;
  MainWindow& window = slow.window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const QRect client = window.geometry();
  QTRY_COMPARE(desktop.PixelsOfColour(client, kMagenta), 0);
  CloseWatch closing;
  window.installEventFilter(&closing);
  const auto xWindow = static_cast<uint32_t>(window.winId());

  // The desktop goes about its business on a thread and connection of its own, as another
  // program would, while the site still thinks about the page (1.5 s): the handler is running
  // throughout.
  int coveredPixels = -1;
  int stalePixels = -1;
  bool pingAnswered = false;
  std::thread desktopThread([&] {
    X11Desktop desktop;
    std::this_thread::sleep_for(200ms);
    desktop.Cover(client, kMagenta);
    desktop.Ping(xWindow, kPingStamp);
    desktop.RequestClose(xWindow);
    std::this_thread::sleep_for(300ms);
    coveredPixels = desktop.PixelsOfColour(client, kMagenta);
    desktop.Uncover();
    std::this_thread::sleep_for(400ms);
    stalePixels = desktop.PixelsOfColour(client, kMagenta);
    pingAnswered = desktop.PingAnswered(kPingStamp);
  });

  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮2")), Qt::LeftButton);
  desktopThread.join();
  QCOMPARE(slow.site.Requests().size(), size_t{1});
  // The cover did hide the window, and once it was taken away the window drew itself again.
  QCOMPARE(coveredPixels, client.width() * client.height());
  QCOMPARE(stalePixels, 0);
  QVERIFY(pingAnswered);
  // The request to close waited for the query.
  QVERIFY(window.isVisible());
  QTRY_VERIFY(closing.closed);
  QVERIFY(!closing.handlerRunningAtClose);
}

void X11WindowAliveTest::textDroppedWhileAFetchWaitsIsRefused() {
  // A drop is user input too, but it cannot wait in the queue: the program that drags it wants
  // an answer at once. While the query waits the window refuses it, as a window that does not
  // respond would; once the query has ended a drop lands.
  WindowOnASlowSite slow;
  MainWindow& window = slow.window;
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  auto* account = window.findChild<QLineEdit*>(QStringLiteral("编辑框3"));
  const QPoint target = account->mapToGlobal(account->rect().center());
  const auto xWindow = static_cast<uint32_t>(window.winId());

  bool takenDuringQuery = true;
  std::thread dragger([&] {
    X11Desktop desktop;
    std::this_thread::sleep_for(200ms);
    takenDuringQuery = desktop.DropText(xWindow, target, "dropped");
  });
  QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("按钮2")), Qt::LeftButton);
  dragger.join();
  QVERIFY(!takenDuringQuery);
  QCOMPARE(account->text(), QString());

  std::atomic<bool> draggedAfter = false;
  bool takenAfter = false;
  std::thread later([&] {
    X11Desktop desktop;
    takenAfter = desktop.DropText(xWindow, target, "dropped");
    draggedAfter = true;
  });
  // The window answers the drag only while its loop runs; the drag gives up after 5 s.
  QTRY_VERIFY_WITH_TIMEOUT(draggedAfter, 10000);
  later.join();
  QVERIFY(takenAfter);
  QCOMPARE(account->text(), QStringLiteral("dropped"));
}

int main(int argc, char* argv[]) { return RunOnVirtualDisplay<X11WindowAliveTest>(argc, argv); }

#include "x11_window_alive_test.moc"
