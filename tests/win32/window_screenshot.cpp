// Not a test but a step of the suite: the window after a query of the normal sample video,
// photographed from the screen into a PNG file named by the first argument. Run at 100 % and at
// 200 % (a Wine prefix with 192 dots per inch), it shows what a Windows user sees.
#include <windows.h>

#include <cstdio>
#include <string>

#include "demo/win32/screenshot.h"
#include "net/endpoints.h"
#include "query/query_state.h"
#include "testsite/stand_in_site.h"
#include "video_page.h"
#include "win32/main_window.h"
#include "win32/window_services.h"

namespace {

using namespace quorvane;

void PumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    win32::DispatchWaitingMessages();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshot FILE.png\n");
    return 2;
  }
  testsite::StandInSite site;
  query_test::PageFields fields;
  fields.title = "正常视频";
  fields.cover = "http://" + site.HttpHost() + "/cover.bmp";
  testsite::Response page;
  page.body = query_test::VideoPageHtml(fields);
  site.Route("GET", "/video/av1219760", page);
  testsite::Response cover;
  cover.contentType = "image/bmp";
  cover.body = query_test::SolidBmp(300, 168, 40, 120, 200);
  site.Route("GET", "/cover.bmp", cover);
  testsite::Response play;
  play.contentType = "text/xml";
  play.body =
      "<video><durl><url>http://cdn.example/1.flv</url><url>http://cdn.example/1b.flv</url></durl>"
      "<durl><url>http://cdn.example/2.flv</url></durl></video>";
  site.Route("GET", "/playurl", play);

  QueryState state;
  Endpoints endpoints = Endpoints::Default();
  endpoints.videoHost = endpoints.playUrlHost = site.HttpHost();
  const auto window = win32::MainWindow::Create(endpoints, state);
  if (!window) return 1;
  window->Show();
  PumpFor(300);
  SendMessageW(window->Control(Button::按钮2), BM_CLICK, 0, 0);
  PumpFor(700);
  if (!demo::SaveScreenshot(window->hwnd(), argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %u dots per inch\n", argv[1], window->Dpi());
  return 0;
}
