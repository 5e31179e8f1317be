// The error stop in the Windows program: the description in a modal error box titled like the
// window, and on standard error, then the process ends with exit code -1 once the box is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "text/text.h"
#include "win32/wide_text.h"
#include "win32/window_services.h"
#include "window_fixture.h"

namespace quorvane::win32 {
namespace {

// Plays the user: waits for the box, reports its text on standard error, and closes it.
void CloseTheBoxWhenItShows() {
  for (int tries = 0; tries < 1000; ++tries) {
    if (HWND box = FindWindowW(L"#32770", L"QuorvaneV1.5")) {
      // The message text is the box's static control.
      HWND text = FindWindowExW(box, nullptr, L"Static", nullptr);
      while (text != nullptr && GetWindowTextLengthW(text) == 0) {
        text = FindWindowExW(box, text, L"Static", nullptr);
      }
      std::wstring shown(256, L'\0');
      shown.resize(
          static_cast<size_t>(GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
      // After the stop's own line on standard error, which the text library's tests check.
      std::fprintf(stderr, "box says: %s\n", Utf8FromWide(shown).c_str());
      std::fflush(stderr);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      return;
    }
    Sleep(10);
  }
}

TEST(ErrorBoxTest, ShowsTheDescriptionModallyThenEndsTheProcess) {
  EXPECT_EXIT(
      {
        InstallErrorBox();
        std::thread(CloseTheBoxWhenItShows).detach();
        StopWithError("数组下标越界");
      },
      testing::ExitedWithCode(-1), "box says: 数组下标越界");
}

// The box's message loop delivers what was posted to the window before the stop. A click that
// waits there must not start its workflow while the program stops: the exit code would be the
// site's 3 instead of -1.
class ErrorBoxWindowTest : public test::WindowTest {};

TEST_F(ErrorBoxWindowTest, NoHandlerRunsWhileTheBoxShows) {
  for (const char* target : {"/video/av1219760", "/captcha", "/login"}) {
    site_.Route("GET", target,
                [](const testsite::RecordedRequest&) -> testsite::Response { std::_Exit(3); });
  }
  EXPECT_EXIT(
      {
        InstallErrorBox();
        std::thread(CloseTheBoxWhenItShows).detach();
        for (Button button : {Button::按钮2, Button::按钮3}) {
          PostMessageW(Control(button), BM_CLICK, 0, 0);
        }
        // The captcha box's focus, and the window manager's close, asked for the same way.
        PostMessageW(window_->hwnd(), WM_COMMAND,
                     MAKEWPARAM(GetDlgCtrlID(Control(EditBox::编辑框5)), EN_SETFOCUS),
                     reinterpret_cast<LPARAM>(Control(EditBox::编辑框5)));
        PostMessageW(window_->hwnd(), WM_CLOSE, 0, 0);
        StopWithError("数组下标越界");
      },
      testing::ExitedWithCode(-1), "box says: 数组下标越界");
}

}  // namespace
}  // namespace quorvane::win32
