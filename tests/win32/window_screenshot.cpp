// Not a test but a step of the suite: the window after a query of the normal sample video,
// photographed from the screen into a PNG file named by the first argument. Run at 100 % and at
// 200 % (a Wine prefix with 192 dots per inch), it shows what a Windows user sees.
#include <png.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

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

// The window's outer rectangle as the screen shows it, top-down BGRA.
bool WriteScreenshot(HWND window, const char* path) {
  RECT rect{};
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  SelectObject(memory, previous);
  GdiFlush();
  std::vector<unsigned char> pixels(static_cast<const unsigned char*>(bits),
                                    static_cast<const unsigned char*>(bits) + 4 * width * height);
  for (size_t at = 3; at < pixels.size(); at += 4)
    pixels[at] = 255;
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_BGRA;
  return png_image_write_to_file(&image, path, 0, pixels.data(), 4 * width, nullptr) != 0;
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
  if (!WriteScreenshot(window->hwnd(), argv[1])) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %u dots per inch\n", argv[1], window->Dpi());
  return 0;
}
