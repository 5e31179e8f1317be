// WebRequest dispatches waiting messages while it reads the answer, and handlers that run then
// may make requests of their own. Wherever a call waits without dispatching, it keeps the window
// alive instead.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <thread>

#include "net/fetch_url.h"
#include "net/web_request.h"
#include "site_fixture.h"
#include "text/services.h"

namespace quorvane::test_support {
namespace {

// A plain message queue standing in for the window's.
class NestedDispatchTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    SetPendingEventsDispatcher([this] {
      ++dispatches;
      while (!queue.empty()) {
        std::function<void()> handler = std::move(queue.front());
        queue.pop_front();
        handler();
      }
    });
    SetWindowKeeper([this] {
      ++keeps;
      if (keep) keep();
    });
  }
  void TearDown() override {
    SetPendingEventsDispatcher(nullptr);
    SetWindowKeeper(nullptr);
    SiteTest::TearDown();
  }

  // A body of `pieces` pieces of 100 bytes, each after a pause.
  static testsite::Response Slow(int pieces, std::chrono::milliseconds pause) {
    testsite::Response slow = Body(std::string(static_cast<size_t>(pieces) * 100, 's'));
    slow.pieceSize = 100;
    slow.pauseBeforePiece = pause;
    return slow;
  }

  std::deque<std::function<void()>> queue;
  int dispatches = 0;
  int keeps = 0;
  std::function<void()> keep;  // what keeping the window alive does besides counting
};

TEST_F(NestedDispatchTest, HandlerPostedBeforeRunsInsideTheReadLoop) {
  std::string outerBody(2000, 'o');
  testsite::Response slow = Body(outerBody);
  slow.pieceSize = 512;
  slow.pauseBeforePiece = std::chrono::milliseconds(5);
  site.Route("GET", "/outer", slow);
  site.Route("GET", "/inner", Body("inner bytes"));
  site.Route("POST", "/inner-login", Body("inner login"));

  Bytes innerFetch;
  Text innerRequest;
  queue.push_back([&] {
    innerFetch = FetchUrl(Http("/inner"));
    // A second event, posted from inside the first, runs at a later dispatch of the outer loop.
    queue.push_back([&] {
      Text method("POST");
      innerRequest = WebRequest(Http("/inner-login"), &method, nullptr, nullptr, Text("x=1"));
    });
  });

  Text outer = WebRequest(Http("/outer"));

  EXPECT_EQ(outer.str(), outerBody);
  EXPECT_EQ(innerFetch.str(), "inner bytes");
  EXPECT_EQ(innerRequest.str(), "inner login");
  auto requests = site.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].path, "/outer");  // the nested calls came once the answer had begun
  // Before each of at least four 512-byte chunks and before the final empty read; the nested
  // WebRequest dispatched for its own answer too.
  EXPECT_GE(dispatches, 5 + 2);
}

TEST_F(NestedDispatchTest, NothingIsDispatchedWhenNoAnswerArrives) {
  EXPECT_TRUE(WebRequest(Text("http://127.0.0.1:1/x")).empty());
  EXPECT_EQ(dispatches, 0);
}

TEST_F(NestedDispatchTest, EmptyBodyStillDispatchesOnce) {
  site.Route("GET", "/empty", Body(""));
  EXPECT_TRUE(WebRequest(Http("/empty")).empty());
  EXPECT_EQ(dispatches, 1);
}

TEST_F(NestedDispatchTest, FetchUrlKeepsTheWindowAliveAndDispatchesNothing) {
  site.Route("GET", "/f", Slow(5, 30ms));
  EXPECT_EQ(FetchUrl(Http("/f")).size(), 500u);
  EXPECT_EQ(dispatches, 0);
  // At least once per pause; the loop never waits longer than kLongestPoll between steps.
  EXPECT_GE(keeps, 5);
}

TEST_F(NestedDispatchTest, WebRequestKeepsTheWindowAliveUntilItsAnswerBegins) {
  // The site thinks before it answers: nothing is read, so nothing may be dispatched yet.
  site.Route("GET", "/think", [](const testsite::RecordedRequest&) {
    std::this_thread::sleep_for(200ms);
    return Body("answer");
  });
  int keepsBeforeDispatch = -1;
  queue.push_back([&] { keepsBeforeDispatch = keeps; });
  EXPECT_EQ(WebRequest(Http("/think")).str(), "answer");
  EXPECT_GE(keepsBeforeDispatch, 2);
  EXPECT_GE(dispatches, 1);
}

TEST_F(NestedDispatchTest, KeepingTheWindowAliveCountsTowardsTheFetchsTimeLimits) {
  // The site stalls for longer than the idle limit (1 s here) would allow were the keeper's
  // time the call's own; each keeping takes 400 ms, as a long repaint might. Counted, the stall
  // ends the fetch with the first piece; left out, the loop would see 20 ms waits only and
  // read the whole answer.
  site.Route("GET", "/stall", Slow(2, 1500ms));
  keep = [] { std::this_thread::sleep_for(400ms); };
  EXPECT_LT(FetchUrl(Http("/stall")).size(), 200u);
}

}  // namespace
}  // namespace quorvane::test_support
