// While a query waits on a cover that trickles in, the window answers the desktop and paints
// itself, but no handler runs and no close happens until the query has ended; then what was
// asked for happens once, in order. Another thread plays the desktop and the user.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "video_page.h"
#include "window_fixture.h"

namespace quorvane::win32::test {
namespace {

using namespace std::chrono_literals;
using testsite::Response;

constexpr char kPlayTarget[] = "/playurl?quality=2&sign=d2c95a0e7b13f4a8c60e5b9d27a3f1c4&cid=123";

class WindowAliveTest : public WindowTest {
 protected:
  WindowAliveTest() {
    query_test::PageFields fields;
    fields.cover = "http://" + site_.HttpHost() + "/cover.bmp";
    Response page;
    page.body = query_test::VideoPageHtml(fields);
    site_.Route("GET", "/video/av1219760", page);
    site_.Route("GET", "/cover.bmp", [this](const testsite::RecordedRequest&) {
      // The first cover trickles in for about two seconds; the test acts meanwhile.
      Response cover;
      cover.contentType = "image/bmp";
      cover.body = query_test::SolidBmp(8, 8, 0, 128, 0);
      if (!coverAsked_.exchange(true)) {
        cover.pieceSize = 16;
        cover.pauseBeforePiece = 120ms;
        coverWaiting_.set_value();
      }
      return cover;
    });
    Response play;
    play.contentType = "text/xml";
    play.body = "<video><durl><url>http://cdn.example/1.flv</url></durl></video>";
    site_.Route("GET", "/playurl", play);
    expectedOnce_ =
        query_test::DetailLines(fields) + query_test::SegmentLines({"http://cdn.example/1.flv"});
  }

  // Starts a query as a click would, and runs `during` on another thread once the query waits
  // on the cover.
  std::thread QueryAndMeanwhile(std::function<void()> during) {
    std::shared_future<void> waiting = coverWaiting_.get_future().share();
    PostMessageW(Control(Button::按钮2), BM_CLICK, 0, 0);
    return std::thread([waiting, during = std::move(during)] {
      waiting.wait();
      during();
    });
  }

  std::atomic<bool> coverAsked_{false};
  std::promise<void> coverWaiting_;
  std::string expectedOnce_;
};

TEST_F(WindowAliveTest, PaintsAndAnswersDuringAFetchWhileClicksWaitTheirTurn) {
  HWND window = window_->hwnd();
  HWND clear = Control(Button::清空内容);
  HWND query = Control(Button::按钮2);
  std::atomic<bool> answered{false};
  std::atomic<bool> painted{false};
  std::atomic<bool> done{false};
  std::thread desktop = QueryAndMeanwhile([&] {
    // The desktop's check that the window still answers.
    DWORD_PTR result = 0;
    answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 1500, &result) != 0;
    // Something uncovers the window: it paints itself again while the fetch goes on.
    InvalidateRect(window, nullptr, TRUE);
    const auto deadline = std::chrono::steady_clock::now() + 1500ms;
    while (std::chrono::steady_clock::now() < deadline && !painted) {
      painted = GetUpdateRect(window, nullptr, FALSE) == FALSE;
      std::this_thread::sleep_for(10ms);
    }
    // A click queued as input, and a click sent by another program: neither runs inside the
    // fetch; the sent one was asked for first and runs first.
    PostMessageW(query, BM_CLICK, 0, 0);
    SendMessageW(clear, BM_CLICK, 0, 0);
    done = true;
  });
  const bool finished = PumpUntil([&] { return done && site_.Requests().size() >= 6; });
  desktop.join();
  ASSERT_TRUE(finished);
  PumpUntil([] { return false; }, 300ms);

  EXPECT_TRUE(answered);
  EXPECT_TRUE(painted);
  // The first query ran to its end, the log was cleared after it, then the second query ran.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/video/av1219760", "/cover.bmp", kPlayTarget,
                                                 "/video/av1219760", "/cover.bmp", kPlayTarget}));
  ExpectLog(expectedOnce_);
}

// The busy cursor shows for as long as the query runs, also when the window is asked to set its
// cursor during the wait (the pointer moving over it), and the cursor from before comes back.
TEST_F(WindowAliveTest, ShowsTheBusyCursorWhileAQueryWaits) {
  HWND window = window_->hwnd();
  const HCURSOR busy = LoadCursorW(nullptr, IDC_WAIT);
  const DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
  const HCURSOR before = GetCursor();
  ASSERT_NE(before, busy);
  std::atomic<bool> busyOnArrival{false};
  std::atomic<bool> busyAfterSetCursor{false};
  std::atomic<bool> done{false};
  std::thread desktop = QueryAndMeanwhile([&] {
    // Sharing the window thread's input state lets this thread read the cursor it set.
    AttachThreadInput(GetCurrentThreadId(), windowThread, TRUE);
    busyOnArrival = GetCursor() == busy;
    SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    busyAfterSetCursor = GetCursor() == busy;
    AttachThreadInput(GetCurrentThreadId(), windowThread, FALSE);
    done = true;
  });
  const bool finished = PumpUntil([&] { return done && site_.Requests().size() >= 3; });
  desktop.join();
  ASSERT_TRUE(finished);
  PumpUntil([] { return false; }, 200ms);
  EXPECT_TRUE(busyOnArrival);
  EXPECT_TRUE(busyAfterSetCursor);
  EXPECT_EQ(GetCursor(), before);
}

struct CloseCase {
  const char* name;
  bool sent;  // SendMessage(WM_CLOSE) by another program, else the window manager's posted close
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class CloseDuringFetchTest : public WindowAliveTest,
                             public testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringFetchTest, WaitsForTheQueryToEnd) {
  HWND window = window_->hwnd();
  std::atomic<bool> done{false};
  std::thread desktop = QueryAndMeanwhile([&] {
    if (GetParam().sent) {
      SendMessageW(window, WM_CLOSE, 0, 0);
    } else {
      PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    done = true;
  });
  const bool closed = PumpUntil([&] { return done && window_->hwnd() == nullptr; });
  desktop.join();
  EXPECT_TRUE(closed);
  // The query had fetched everything before the window went.
  EXPECT_EQ(Targets(), (std::vector<std::string>{"/video/av1219760", "/cover.bmp", kPlayTarget}));
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringFetchTest,
                         testing::Values(CloseCase{"sent_by_a_program", true},
                                         CloseCase{"posted_by_the_window_manager", false}),
                         [](const testing::TestParamInfo<CloseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvane::win32::test
