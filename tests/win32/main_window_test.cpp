// The Win32 window as the user meets it: the frame, the fifteen controls with their places and
// settings, the font, and the keyboard. Places are given at 96 dots per inch and compared after
// scaling by the window's own resolution, so the same program checks any scale.
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <Scintilla.h>
// After windows.h.
#include <commctrl.h>
#include <oleacc.h>

#include <map>
#include <string>
#include <thread>
#include <utility>

#include "support/picture_fixtures.h"
#include "text/text_ops.h"
#include "win32/log_pieces.h"
#include "win32/wide_text.h"
#include "window_fixture.h"

namespace quorvane::win32::test {
namespace {

int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

LONG_PTR Style(HWND window) { return GetWindowLongPtrW(window, GWL_STYLE); }
LONG_PTR ExtendedStyle(HWND window) { return GetWindowLongPtrW(window, GWL_EXSTYLE); }

std::wstring ClassName(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

// The control's rectangle in its parent's client area.
RECT PlaceInParent(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, FrameIsFixedWithTitleMinimizeAndCloseCentredOnTheScreen) {
  HWND window = window_->hwnd();
  EXPECT_EQ(WindowTextUtf8(window), "QuorvaneV1.5");
  const LONG_PTR style = Style(window);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_FALSE(ExtendedStyle(window) & WS_EX_TOPMOST);
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_TRUE(IsWindowVisible(window));

  // 750 × 628 outside at 96 dots per inch, centred by integer halves of the spare room.
  const UINT dpi = window_->Dpi();
  RECT outer{};
  GetWindowRect(window, &outer);
  const int width = Scale(750, dpi);
  const int height = Scale(628, dpi);
  EXPECT_EQ(outer.right - outer.left, width);
  EXPECT_EQ(outer.bottom - outer.top, height);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, std::max((screenWidth - width) / 2, 0));
  EXPECT_EQ(outer.top, std::max((screenHeight - height) / 2, 0));
  EXPECT_EQ(dpi, GetDpiForWindow(window));
}

struct ControlCase {
  const char* name;
  ControlId id;
  const wchar_t* windowClass;  // null for the log and picture boxes, whose classes are their own
  RECT place;                  // at 96 dots per inch
  const char* text;            // caption, label or initial content
  bool tabStop;
};

void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.name; }

class ControlTest : public WindowTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(ControlTest, SitsAtItsPlaceWithItsTextAndFocusRule) {
  const ControlCase& c = GetParam();
  HWND control = Control(c.id);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(GetParent(control), window_->hwnd());
  if (c.windowClass != nullptr) {
    EXPECT_EQ(ClassName(control), c.windowClass);
  }
  const UINT dpi = window_->Dpi();
  const RECT place = PlaceInParent(control);
  EXPECT_EQ(place.left, Scale(c.place.left, dpi));
  EXPECT_EQ(place.top, Scale(c.place.top, dpi));
  EXPECT_EQ(place.right - place.left, Scale(c.place.right, dpi));
  EXPECT_EQ(place.bottom - place.top, Scale(c.place.bottom, dpi));
  EXPECT_TRUE(IsWindowVisible(control));
  EXPECT_TRUE(IsWindowEnabled(control));
  EXPECT_EQ((Style(control) & WS_TABSTOP) != 0, c.tabStop);
  if (c.id.kind != ControlKind::PictureBox && c.id.kind != ControlKind::LogBox) {
    EXPECT_EQ(WindowTextUtf8(control), c.text);
  }
  if (c.id.kind == ControlKind::LineEdit) {
    EXPECT_TRUE(ExtendedStyle(control) & WS_EX_CLIENTEDGE);
    EXPECT_FALSE(Style(control) & ES_READONLY);
    EXPECT_FALSE(Style(control) & ES_MULTILINE);
  }
  if (c.id.kind == ControlKind::Button) {
    // An ordinary button: Enter never clicks it behind the user's back.
    EXPECT_EQ(Style(control) & BS_TYPEMASK, BS_PUSHBUTTON);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ControlTest,
    testing::Values(
        ControlCase{"log", EditBox::编辑框1, nullptr, {0, 208, 752, 392}, "", true},
        ControlCase{"av", EditBox::编辑框2, L"Edit", {376, 8, 120, 32}, "1219760", true},
        ControlCase{"account", EditBox::编辑框3, L"Edit", {376, 62, 120, 32}, "", true},
        ControlCase{"password", EditBox::编辑框4, L"Edit", {376, 104, 120, 32}, "", true},
        ControlCase{"captcha", EditBox::编辑框5, L"Edit", {376, 144, 56, 32}, "", true},
        ControlCase{"login", Button::按钮1, L"Button", {568, 144, 80, 40}, "登录", true},
        ControlCase{"query", Button::按钮2, L"Button", {512, 8, 88, 32}, "查询", true},
        ControlCase{"logout", Button::按钮3, L"Button", {664, 144, 72, 40}, "注销账号", true},
        ControlCase{"clear", Button::清空内容, L"Button", {632, 8, 88, 32}, "清空内容", true},
        ControlCase{"cover", quorvane::PictureBox::图片框1, nullptr, {4, 16, 320, 180}, "", false},
        ControlCase{"captcha_picture",
                    quorvane::PictureBox::图片框2,
                    nullptr,
                    {440, 144, 112, 40},
                    "",
                    false},
        ControlCase{"account_label", Label::标签1, L"Static", {336, 64, 40, 24}, "账号:", false},
        ControlCase{"av_label", Label::标签2, L"Static", {334, 16, 40, 24}, "AV号:", false},
        ControlCase{"password_label", Label::标签3, L"Static", {337, 110, 39, 24}, "密码:", false},
        ControlCase{
            "captcha_label", Label::标签4, L"Static", {328, 152, 48, 24}, "验证码:", false}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, LogBoxIsMultiLineWrappedWithAVerticalScrollBar) {
  HWND log = Control(EditBox::编辑框1);
  const LONG_PTR style = Style(log);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & ES_WANTRETURN);
  // Wrapping at the box's width: no horizontal scrolling.
  EXPECT_FALSE(style & WS_HSCROLL);
  EXPECT_FALSE(style & ES_AUTOHSCROLL);
  EXPECT_FALSE(style & ES_READONLY);
  // The vertical scroll bar shows even while the log is empty.
  EXPECT_TRUE(style & WS_VSCROLL);
  SCROLLBARINFO bar{};
  bar.cbSize = sizeof bar;
  ASSERT_TRUE(GetScrollBarInfo(log, OBJID_VSCROLL, &bar));
  EXPECT_FALSE(bar.rgstate[0] & STATE_SYSTEM_INVISIBLE);
}

// The log's frame lines, rules of 84 "=", each take one row of the log box at the window's
// resolution (this program runs at 100 % and at 200 %), before and after a change of resolution.
TEST_F(MainWindowTest, LogRulesTakeOneRowEach) {
  HWND log = Control(EditBox::编辑框1);
  const Text rules(std::string(84, '=') + "\r\n" + std::string(84, '='));
  // The rows the box shows for its two lines.
  const auto rows = [log] {
    return SendMessageW(log, SCI_WRAPCOUNT, 0, 0) + SendMessageW(log, SCI_WRAPCOUNT, 1, 0);
  };
  window_->controls().WriteContent(EditBox::编辑框1, rules);
  EXPECT_EQ(SendMessageW(log, EM_GETLINECOUNT, 0, 0), 2);
  EXPECT_EQ(rows(), 2);
  const UINT next = window_->Dpi() + 24;
  RECT suggested{40, 30, 40 + Scale(750, next), 30 + Scale(628, next)};
  SendMessageW(window_->hwnd(), WM_DPICHANGED, MAKEWPARAM(next, next),
               reinterpret_cast<LPARAM>(&suggested));
  window_->controls().WriteContent(EditBox::编辑框1, rules);
  EXPECT_EQ(rows(), 2);
}

TEST_F(MainWindowTest, PasswordBoxMasksWithStarsAndReadsBackTheCharacters) {
  HWND password = Control(EditBox::编辑框4);
  EXPECT_TRUE(Style(password) & ES_PASSWORD);
  EXPECT_EQ(SendMessageW(password, EM_GETPASSWORDCHAR, 0, 0), L'*');
  SetFocus(password);
  for (wchar_t typed : std::wstring(L"pw 密码"))
    SendMessageW(password, WM_CHAR, typed, 0);
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框4), Local("pw 密码"));
  for (EditBox other : {EditBox::编辑框2, EditBox::编辑框3, EditBox::编辑框5}) {
    EXPECT_FALSE(Style(Control(other)) & ES_PASSWORD);
  }
}

TEST_F(MainWindowTest, CaptchaBoxTakesSevenTypedCharactersButAnyProgramWrite) {
  HWND captcha = Control(EditBox::编辑框5);
  EXPECT_EQ(SendMessageW(captcha, EM_GETLIMITTEXT, 0, 0), 7);
  // Typed straight into the box, so that no focus change fetches a captcha.
  for (wchar_t typed : std::wstring(L"abcd1234"))
    SendMessageW(captcha, WM_CHAR, typed, 0);
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框5), Text("abcd123"));

  window_->controls().WriteContent(EditBox::编辑框5, Text("0123456789ab"));
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框5), Text("0123456789ab"));
  // Over the limit the user may delete but not add.
  SendMessageW(captcha, EM_SETSEL, 12, 12);
  SendMessageW(captcha, WM_CHAR, L'z', 0);
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框5), Text("0123456789ab"));
  SendMessageW(captcha, WM_CHAR, VK_BACK, 0);
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框5), Text("0123456789a"));

  // The other boxes take far more than the system's default of 32,767 typed characters.
  for (EditBox other : {EditBox::编辑框2, EditBox::编辑框3, EditBox::编辑框4}) {
    EXPECT_GT(SendMessageW(Control(other), EM_GETLIMITTEXT, 0, 0), 0x7FFF0000);
  }
}

TEST_F(MainWindowTest, EveryControlUsesTheSystemMessageFontAtTheWindowsResolution) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                                         window_->Dpi()));
  for (const ControlPlace& place : kControlPlaces) {
    if (place.id.kind == ControlKind::PictureBox || place.id.kind == ControlKind::LogBox) continue;
    auto font = reinterpret_cast<HFONT>(SendMessageW(Control(place.id), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr) << place.name;
    LOGFONTW used{};
    GetObjectW(font, sizeof(used), &used);
    EXPECT_EQ(std::wstring(used.lfFaceName), std::wstring(metrics.lfMessageFont.lfFaceName))
        << place.name;
    EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight) << place.name;
  }
}

// Moved to a screen of another resolution, the window takes the rectangle the system suggests,
// and places and fonts follow the new resolution.
TEST_F(MainWindowTest, ADpiChangeMovesEveryControlAndRebuildsTheFont) {
  // One step up (125 % from 100 %), so that the larger window still fits the test's screen,
  // which would otherwise clamp it.
  const UINT next = window_->Dpi() + 24;
  RECT suggested{40, 30, 40 + Scale(750, next), 30 + Scale(628, next)};
  SendMessageW(window_->hwnd(), WM_DPICHANGED, MAKEWPARAM(next, next),
               reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(window_->Dpi(), next);
  RECT outer{};
  GetWindowRect(window_->hwnd(), &outer);
  EXPECT_TRUE(EqualRect(&outer, &suggested));
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  ASSERT_TRUE(
      SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, next));
  for (const ControlPlace& place : kControlPlaces) {
    const RECT at = PlaceInParent(Control(place.id));
    EXPECT_EQ(at.left, Scale(place.x, next)) << place.name;
    EXPECT_EQ(at.top, Scale(place.y, next)) << place.name;
    EXPECT_EQ(at.right - at.left, Scale(place.width, next)) << place.name;
    if (place.id.kind == ControlKind::Button || place.id.kind == ControlKind::Label) {
      LOGFONTW used{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(place.id), WM_GETFONT, 0, 0)),
                 sizeof(used), &used);
      EXPECT_EQ(used.lfHeight, metrics.lfMessageFont.lfHeight) << place.name;
    }
  }
}

// The system tells only top-level windows of a new colour scheme; a picture blended over the
// old button face, and the common controls' brushes, would keep the old colours. (The colours
// themselves stay as they are: every program on the test's Wine server would see them change.)
TEST_F(MainWindowTest, AColourSchemeChangeReachesEveryControl) {
  static std::map<HWND, int> heard;
  heard.clear();
  const SUBCLASSPROC count = [](HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                DWORD_PTR) -> LRESULT {
    if (message == WM_SYSCOLORCHANGE) ++heard[control];
    return DefSubclassProc(control, message, wParam, lParam);
  };
  for (const ControlPlace& place : kControlPlaces) {
    SetWindowSubclass(Control(place.id), count, 7, 0);
  }
  SendMessageW(window_->hwnd(), WM_SYSCOLORCHANGE, 0, 0);
  for (const ControlPlace& place : kControlPlaces) {
    EXPECT_EQ(heard[Control(place.id)], 1) << place.name;
    RemoveWindowSubclass(Control(place.id), count, 7);
  }
}

// How many GDI objects the process holds. Wine answers GetGuiResources with nothing, but finds
// a live object by its table index alone.
int LiveGdiObjects() {
  if (const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) {
    return static_cast<int>(counted);
  }
  int live = 0;
  for (uintptr_t index = 1; index < 0x10000; ++index) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++live;
  }
  return live;
}

// Fonts are made again at every resolution and for every fitted caption, and pictures are
// rendered for every write; none of it may pile up. A few objects the system caches the first
// time round are allowed, not one per round.
TEST_F(MainWindowTest, RepeatedDpiChangesCaptionsAndPicturesLeaveNoGdiObjectsBehind) {
  test_support::GifRecipe gif;
  gif.width = 400;
  gif.height = 300;
  gif.globalColours = {0xFF0000, 0x00FF00};
  for (int frame = 0; frame < 3; ++frame) {
    test_support::GifFrameRecipe picture;
    picture.width = 400;
    picture.height = 300;
    picture.indices.assign(400 * 300, static_cast<uint8_t>(frame % 2));
    gif.frames.push_back(picture);
  }
  const Bytes animation = test_support::Gif(gif);
  test_support::PngRecipe png;
  png.rows = {std::string("\x10\x20\x30\x80", 4)};
  const Bytes halfTransparent = test_support::Png(png);

  const UINT dpi = window_->Dpi();
  const auto round = [&](int i) {
    for (UINT to : {dpi + 48, dpi}) {
      RECT suggested{10, 10, 10 + Scale(750, to), 10 + Scale(628, to)};
      SendMessageW(window_->hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to),
                   reinterpret_cast<LPARAM>(&suggested));
    }
    window_->controls().WriteCaption(Button::按钮1, Local(i % 2 ? "用户不存在用户不存在" : "登录"));
    window_->controls().WritePicture(quorvane::PictureBox::图片框1,
                                     i % 2 ? animation : halfTransparent);
    window_->controls().WritePicture(quorvane::PictureBox::图片框2, animation);
    window_->controls().AppendLog(Local("一行\r\n"));
    Pump();
  };
  round(0);
  round(1);
  const int before = LiveGdiObjects();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 30; ++i)
    round(i);
  EXPECT_LT(LiveGdiObjects() - before, 10);

  // And a closed window takes all of its own with it.
  window_.reset();
  Pump();
  const int closed = LiveGdiObjects();
  OpenWindow();
  round(0);
  window_.reset();
  Pump();
  EXPECT_EQ(LiveGdiObjects(), closed);
  OpenWindow();
}

// Every focus 编辑框5 gains fetches a captcha, so showing the window must put the focus
// somewhere else: on the first box of the Tab order.
TEST_F(MainWindowTest, FocusStartsInTheAvBoxAndTabWalksTheTableOrder) {
  EXPECT_EQ(GetFocus(), Control(EditBox::编辑框2));
  const ControlId order[] = {Button::按钮2,    Button::清空内容, EditBox::编辑框3,
                             EditBox::编辑框4, EditBox::编辑框5, Button::按钮1,
                             Button::按钮3,    EditBox::编辑框1, EditBox::编辑框2};
  site_.Route("GET", "/captcha", testsite::Response{});
  for (const ControlId& next : order) {
    PressKeys({VK_TAB});
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Control(next); }))
        << "focus did not reach " << PlaceOf(next).name;
  }
  // Passing through 编辑框5 fetched one captcha.
  EXPECT_EQ(Targets(), std::vector<std::string>{"/captcha"});
}

struct EscapeCase {
  const char* name;
  ControlId focus;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public WindowTest, public testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeTest, ClosesTheWindowWhereverTheFocusIs) {
  HWND window = window_->hwnd();
  SetFocus(Control(GetParam().focus));
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Control(GetParam().focus); }));
  PressKeys({VK_ESCAPE});
  EXPECT_TRUE(PumpUntil([&] { return window_->hwnd() == nullptr; }));
  EXPECT_FALSE(IsWindow(window));
}

INSTANTIATE_TEST_SUITE_P(Focus, EscapeTest,
                         testing::Values(EscapeCase{"log_box", EditBox::编辑框1},
                                         EscapeCase{"av_box", EditBox::编辑框2},
                                         EscapeCase{"password_box", EditBox::编辑框4},
                                         EscapeCase{"query_button", Button::按钮2},
                                         EscapeCase{"login_button", Button::按钮1}),
                         [](const testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MainWindowTest, CtrlASelectsEverythingInEveryEditBox) {
  window_->controls().WriteContent(EditBox::编辑框1, Local("第一行\r\n第二行\r\n"));
  site_.Route("GET", "/captcha", testsite::Response{});
  const auto selection = [](HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return std::pair<DWORD, DWORD>(start, end);
  };
  for (EditBox box :
       {EditBox::编辑框1, EditBox::编辑框2, EditBox::编辑框3, EditBox::编辑框4, EditBox::编辑框5}) {
    HWND edit = Control(box);
    if (box != EditBox::编辑框1) window_->controls().WriteContent(box, Text("abc"));
    SetForegroundWindow(window_->hwnd());
    SetFocus(edit);
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit; })) << PlaceOf(box).name;
    // Everything, counted the way the box counts its line breaks.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    const auto everything = selection(edit);
    SendMessageW(edit, EM_SETSEL, 1, 1);
    const int length = GetWindowTextLengthW(edit);
    PressKeys({VK_CONTROL, 'A'});
    EXPECT_TRUE(PumpUntil([&] { return selection(edit) == everything; })) << PlaceOf(box).name;
    EXPECT_GT(everything.second, 1u) << PlaceOf(box).name;
    // Nothing typed: the text is as it was.
    EXPECT_EQ(GetWindowTextLengthW(edit), length) << PlaceOf(box).name;
  }
}

TEST_F(MainWindowTest, EnterBreaksTheLineInTheLogBoxAndLeavesOtherBoxesAlone) {
  HWND log = Control(EditBox::编辑框1);
  SetFocus(log);
  PressKeys({'X'});
  PressKeys({VK_RETURN});
  PressKeys({'Y'});
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextLengthW(log) >= 4; }));
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框1), Text("x\r\ny"));

  HWND av = Control(EditBox::编辑框2);
  SetFocus(av);
  PressKeys({VK_RETURN});
  PressKeys({VK_END});
  PressKeys({'Z'});
  EXPECT_TRUE(PumpUntil([&] { return GetWindowTextLengthW(av) == 8; }));
  EXPECT_EQ(window_->controls().ReadContent(EditBox::编辑框2), Text("1219760z"));
  EXPECT_EQ(GetFocus(), av);
}

// What a screen reader announces: the same names as the Qt window gives. Edit boxes are named by
// the label made right before them (the label's words; some readers keep its colon), the log
// box and the pictures explicitly.
TEST_F(MainWindowTest, EveryControlHasItsAccessibleName) {
  // The log box's window text is the log, which is not its name.
  SetWindowTextW(Control(EditBox::编辑框1), L"a logged line");
  for (const ControlPlace& place : kControlPlaces) {
    if (place.id.kind == ControlKind::Label) continue;
    IAccessible* accessible = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(Control(place.id), static_cast<DWORD>(OBJID_CLIENT),
                                         IID_IAccessible, reinterpret_cast<void**>(&accessible)),
              S_OK)
        << place.name;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    accessible->get_accName(self, &name);
    std::string announced = name != nullptr ? Utf8FromWide(name) : "";
    SysFreeString(name);
    accessible->Release();
    if (!announced.empty() && announced.back() == ':') announced.pop_back();
    EXPECT_EQ(announced, AccessibleName(place)) << place.name;
  }
}

// A screen reader reads the log box's value: the log as it was written, without the breaks that
// show a long line in pieces.
TEST_F(MainWindowTest, LogBoxValueIsTheLogAsWritten) {
  const std::string line = std::string(kLogPieceLength + 300, 'x') + "\r\n";
  window_->controls().AppendLog(Text(line));
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(Control(EditBox::编辑框1), static_cast<DWORD>(OBJID_CLIENT),
                                       IID_IAccessible, reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR value = nullptr;
  EXPECT_EQ(accessible->get_accValue(self, &value), S_OK);
  const std::string read = value != nullptr ? Utf8FromWide(value) : "";
  SysFreeString(value);
  accessible->Release();
  EXPECT_TRUE(read == line) << read.size() << " characters read";
}

// Opens 编辑框5's context menu as a right click does, and closes it with Escape once it shows.
void OpenAndDismissContextMenu(HWND box) {
  std::thread dismiss([] {
    for (int tries = 0; tries < 500 && FindWindowW(L"#32768", nullptr) == nullptr; ++tries) {
      Sleep(10);
    }
    PressKeys({VK_ESCAPE});
  });
  RECT rect{};
  GetWindowRect(box, &rect);
  SendMessageW(box, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box),
               MAKELPARAM(rect.left + 5, rect.top + 5));
  dismiss.join();
}

// A context menu that closes gives the focus back to the box it was opened on: no new focus in
// the user's eyes, so no captcha. Opened on the box without the focus, it gives the box the
// focus, which fetches one.
TEST_F(MainWindowTest, CaptchaBoxContextMenuFetchesOnlyWhenItBringsTheFocus) {
  site_.Route("GET", "/captcha", testsite::Response{});
  HWND box = Control(EditBox::编辑框5);
  SetFocus(box);
  ASSERT_EQ(Targets().size(), 1u);
  OpenAndDismissContextMenu(box);
  EXPECT_EQ(Targets().size(), 1u);
  EXPECT_EQ(GetFocus(), box);

  SetFocus(Control(EditBox::编辑框3));
  OpenAndDismissContextMenu(box);
  EXPECT_EQ(Targets().size(), 2u);
  // Escape closed the menu, not the window.
  EXPECT_NE(window_->hwnd(), nullptr);
}

TEST_F(MainWindowTest, CloseButtonPathEndsTheWindowAndTellsTheOwner) {
  bool told = false;
  window_.reset();
  state_ = std::make_unique<QueryState>();
  window_ = MainWindow::Create(endpoints_, *state_, [&] { told = true; });
  ASSERT_NE(window_, nullptr);
  window_->Show();
  SendMessageW(window_->hwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(window_->hwnd(), nullptr);
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace quorvane::win32::test
