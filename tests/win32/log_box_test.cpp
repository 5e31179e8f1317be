// The Win32 log box under Wine: what goes in reads back as it went in, appends join the way a
// rewrite of the whole text would, the user's text stays, the top stays in view, and a line
// of megabytes goes in and comes back, however it arrives, while the edit controls show it in
// pieces. Every case runs on each control the box can sit on: the plain edit control the window
// uses, the rich edit control the benchmark compares, and Scintilla's editing component; the
// cases about the pieces run on the edit controls only.
#include <Scintilla.h>
#include <gtest/gtest.h>
#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "test_host.h"
#include "win32/log_box.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

using test::PumpMessages;
using test::TestHost;

class LogBoxTest : public ::testing::TestWithParam<LogControl> {
 protected:
  void SetUp() override {
    box_ = LogBox::Create(host_.hwnd(), 100, RECT{0, 0, 600, 300}, GetParam());
    ASSERT_NE(box_, nullptr);
    box_->SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  }

  // A character typed by the user where the caret is.
  void Type(wchar_t c) { SendMessageW(box_->hwnd(), WM_CHAR, c, 1); }

  // A key pressed with Shift and Control held or not, as the message loop delivers it: the key
  // then the character it makes, if any.
  void Press(WPARAM key, wchar_t character, bool shift = false, bool control = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    keys[VK_CONTROL] = control ? 0x80 : 0;
    SetKeyboardState(keys);
    Send(WM_KEYDOWN, key, 1);
    if (character != 0) Send(WM_CHAR, character, 1);
    keys[VK_SHIFT] = keys[VK_CONTROL] = 0;
    SetKeyboardState(keys);
  }

  void SetClipboard(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(host_.hwnd()));
    EmptyClipboard();
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    std::memcpy(GlobalLock(data), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(data);
    SetClipboardData(CF_UNICODETEXT, data);
    CloseClipboard();
  }

  // Opens the box's context menu and chooses the item with the `mnemonic`; Escape closes the
  // menu should the item be missing.
  void ChooseFromContextMenu(wchar_t mnemonic) {
    SetFocus(box_->hwnd());
    PostMessageW(box_->hwnd(), WM_CHAR, mnemonic, 1);
    PostMessageW(box_->hwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
    Send(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(box_->hwnd()), MAKELPARAM(-1, -1));
    PumpMessages();
  }

  std::wstring ClipboardText() {
    if (!OpenClipboard(host_.hwnd())) return L"(clipboard not opened)";
    std::wstring text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }

  std::string WindowTextUtf8(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
  }

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageW(box_->hwnd(), message, wParam, lParam);
  }
  // Scintilla keeps the bytes it is given; the edit controls hold UTF-16 and cannot keep a lead
  // byte without its second byte.
  bool KeepsEveryByte() const { return GetParam() == LogControl::Scintilla; }
  // The rows of the display the line `line` takes. Scintilla's line count is the text's lines,
  // the edit controls' the display's.
  LRESULT RowsOfLine(LRESULT line) {
    if (GetParam() == LogControl::Scintilla) return Send(SCI_WRAPCOUNT, static_cast<WPARAM>(line));
    return Send(EM_GETLINECOUNT);
  }
  DWORD CaretStart() {
    DWORD start = 0, end = 0;
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start;
  }

  TestHost host_{640, 400};
  std::unique_ptr<LogBox> box_;
};

struct LineBreakCase {
  const char* name;
  std::string written;
  std::string readBack;
  std::string readBackKept = {};  // where the box keeps every byte and it differs
};

// Writing, and appending to an empty box, both read back the same.
TEST_P(LogBoxTest, LineBreaksReadBackAsCrLf) {
  const LineBreakCase cases[] = {
      {"empty", "", ""},
      {"CR LF", "a\r\nb", "a\r\nb"},
      {"ends with CR LF", "a\r\n", "a\r\n"},
      {"empty line", "a\r\n\r\nb", "a\r\n\r\nb"},
      {"lone LF", "a\nb", "a\r\nb"},
      {"lone CR", "a\rb", "a\r\nb"},
      {"LF CR is two breaks", "a\n\rb", "a\r\n\r\nb"},
      {"code page 936", "\xB5\xC7\xC2\xBC:\xD5\xFD\xD4\xDA\r\n",
       "\xB5\xC7\xC2\xBC:\xD5\xFD\xD4\xDA\r\n"},
      // A lead byte without its second byte cannot be shown; it comes back as "?".
      {"cut two-byte character", "ab\xC4", "ab?", "ab\xC4"},
      // A rich edit control reads text that starts like RTF as RTF when it is set as text.
      {"looks like RTF", "{\\rtf1 {\\b bold}}\r\n", "{\\rtf1 {\\b bold}}\r\n"},
      {"tabs and controls", "a\tb\x01\x0B\x0C\x1F\x7F", "a\tb\x01\x0B\x0C\x1F\x7F"},
  };
  for (const LineBreakCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string& readBack =
        KeepsEveryByte() && !c.readBackKept.empty() ? c.readBackKept : c.readBack;
    box_->Write(Text(c.written));
    EXPECT_EQ(box_->Read().str(), readBack);
    box_->Write(Text());
    box_->Append(Text(c.written));
    EXPECT_EQ(box_->Read().str(), readBack);
    box_->Write(Text());
  }
}

std::string Hex(const std::string& bytes) {
  std::string out;
  char digits[4];
  for (unsigned char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02X ", c);
    out += digits;
  }
  return out;
}

// A run of `count` characters with no place to break a line.
std::string Unbroken(size_t count) { return std::string(count, 'x'); }

struct JoinCase {
  const char* name;
  bool firstWritten;  // else appended
  std::string first;
  std::string second;
  std::string readBack;
  std::string readBackKept = {};  // where the box keeps every byte and it differs
};

// The box cannot show a final CR or a lone lead byte as such; what the next append adds must
// still read back as the two texts written one after the other.
TEST_P(LogBoxTest, WritesJoinAcrossTheirBorder) {
  const JoinCase cases[] = {
      {"CR, then LF", false, "abc\r", "\nxyz\r\n", "abc\r\nxyz\r\n"},
      {"CR, then CR LF", false, "a\r", "\r\n", "a\r\n\r\n"},
      {"CR, then text", false, "a\r", "b", "a\r\nb"},
      {"lead byte, then trail byte", false, "a\xB0", "\xA1z", "a\xB0\xA1z"},
      {"lead byte, then no trail byte", false, "a\xB0", "\r\n", "a?\r\n", "a\xB0\r\n"},
      {"a whole pair, then a pair", false, "\xB0\xA1", "\xB0\xA1", "\xB0\xA1\xB0\xA1"},
      {"written CR, then LF", true, "abc\r", "\nxyz", "abc\r\nxyz"},
      {"written lead byte, then trail", true, "ab\xC4", "\xE3", "ab\xC4\xE3"},
      {"CR, then a whole pair", false, "a\r", "\xB0\xA1", "a\r\n\xB0\xA1"},
      {"lead byte, then CR", false, "a\xB0", "\rb", "a?\r\nb", "a\xB0\r\nb"},
      {"lead byte, then LF", false, "a\xB0", "\nb", "a?\r\nb", "a\xB0\r\nb"},
      {"lead byte, then a lead byte", false, "a\xB0", "\xB0", "a\xB0\xB0"},
      {"lead byte, then nothing", false, "a\xB0", "", "a?", "a\xB0"},
      // Where a line is shown in pieces, the open end may sit right after a piece's end.
      {"lead byte ending a piece, then trail", false, Unbroken(kLogPieceLength - 1) + "\xB0",
       "\xA1z", Unbroken(kLogPieceLength - 1) + "\xB0\xA1z"},
      {"lead byte after a piece, then trail", false, Unbroken(kLogPieceLength) + "\xB0", "\xA1z",
       Unbroken(kLogPieceLength) + "\xB0\xA1z"},
      {"CR after a piece, then LF", false, Unbroken(kLogPieceLength) + "\r", "\nz",
       Unbroken(kLogPieceLength) + "\r\nz"},
      {"written long line, then more of it", true, Unbroken(kLogPieceLength + 5) + "\xB0",
       std::string("\xA1") + Unbroken(2 * kLogPieceLength),
       Unbroken(kLogPieceLength + 5) + "\xB0\xA1" + Unbroken(2 * kLogPieceLength)},
      {"lines of a piece and more", false,
       Unbroken(kLogPieceLength) + "\r\n" + Unbroken(kLogPieceLength), "z\r\n",
       Unbroken(kLogPieceLength) + "\r\n" + Unbroken(kLogPieceLength) + "z\r\n"},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    box_->Write(Text());
    if (c.firstWritten) {
      box_->Write(Text(c.first));
    } else {
      box_->Append(Text(c.first));
    }
    box_->Append(Text(c.second));
    const std::string& readBack =
        KeepsEveryByte() && !c.readBackKept.empty() ? c.readBackKept : c.readBack;
    EXPECT_TRUE(box_->Read().str() == readBack) << Hex(box_->Read().str());
    EXPECT_EQ(CaretStart(), 0u);
  }
}

// Any run of appends, of single bytes too, reads back as the same bytes written at once.
TEST_P(LogBoxTest, ManyAppendsReadBackAsOneWrite) {
  const std::vector<std::string> pieces = {"\xB0", "\xA1", "\xB0", "",   "\xB0", "\xB0",
                                           "\r",   "",     "\n",   "\r", "\r",   "\xC4",
                                           "\n",   "\xC4", "\xE3", "\r", "\xB0"};
  std::string whole;
  for (const std::string& piece : pieces)
    whole += piece;
  box_->Write(Text(whole));
  const Text expected = box_->Read();
  box_->Write(Text());
  for (const std::string& piece : pieces)
    box_->Append(Text(piece));
  EXPECT_EQ(box_->Read(), expected);
}

// A write replaces a log of many lines whole, however it is taken away: nothing of the old log
// stays, and the new text reads back as written.
TEST_P(LogBoxTest, AWriteReplacesALargeLogWhole) {
  for (int i = 0; i < 400; ++i) {
    box_->Append(Text("\xB5\xDA" + std::to_string(i) + " segment: http://example.com/v.flv\r\n"));
  }
  box_->Write(Text("new\r\nlog"));
  EXPECT_EQ(box_->Read().str(), "new\r\nlog");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
  box_->Append(Text(std::string(40000, 'x')));
  box_->Write(Text());
  EXPECT_EQ(box_->Read().str(), "");
}

// What the user changed in between stays: the box's end is then what it shows.
TEST_P(LogBoxTest, UserTextStaysAndEndsTheJoin) {
  box_->Append(Text("abc\r"));
  Type(L'q');
  box_->Append(Text("\nx"));
  EXPECT_EQ(box_->Read().str(), "qabc\r\n\r\nx");
  // A clear in between ends it too.
  box_->Append(Text("y\r"));
  box_->Write(Text());
  box_->Append(Text("\nz"));
  EXPECT_EQ(box_->Read().str(), "\r\nz");
  // Text typed without a final line break is followed directly by the next line.
  box_->Write(Text());
  Type(L'm');
  box_->Append(Text("line\r\n"));
  EXPECT_EQ(box_->Read().str(), "mline\r\n");
  // An empty append in between changes nothing: what the user typed at the end stays.
  box_->Write(Text());
  box_->Append(Text("abc\r"));
  // Past the end is the end (a rich edit control counts a line break once, the length twice).
  const int end = GetWindowTextLengthW(box_->hwnd());
  Send(EM_SETSEL, static_cast<WPARAM>(end), end);
  Type(L'q');
  box_->Append(Text());
  box_->Append(Text("\nx"));
  EXPECT_EQ(box_->Read().str(), "abc\r\nq\r\nx");
  // A cut of nothing changes nothing, and the next append still joins.
  box_->Write(Text());
  box_->Append(Text("abc\r"));
  Press('X', 0x18, false, true);
  Send(WM_CUT);
  box_->Append(Text("\nx"));
  EXPECT_EQ(box_->Read().str(), "abc\r\nx");
}

TEST_P(LogBoxTest, AppendLeavesTheTopInViewAndNoUndoHistory) {
  Type(L'm');
  EXPECT_NE(Send(EM_CANUNDO), 0);
  for (int i = 0; i < 100; ++i) {
    box_->Append(Text("appended line " + std::to_string(i) + "\r\n"));
  }
  EXPECT_EQ(CaretStart(), 0u);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
  EXPECT_EQ(Send(EM_GETLINECOUNT), 101);
  // Program writes leave nothing to undo: an undo cannot take a logged line away.
  EXPECT_EQ(Send(EM_CANUNDO), 0);
  EXPECT_EQ(box_->Read().str().substr(0, 17), "mappended line 0\r");
  // The user's typing after that is undoable again.
  Type(L'x');
  EXPECT_NE(Send(EM_CANUNDO), 0);
}

// A line the way a hostile page cut between markers gives it: code-page-936 characters at both
// ends and between them one ASCII run with no place to break a line.
std::string LongLine(size_t bytes) {
  std::string line = "\xCA\xD3\xC6\xB5:";
  while (line.size() < bytes)
    line += "cid=";
  return line + "\xD6\xD0\xCE\xC4";
}

// Two such lines appended one after the other, past the plain edit control's default limit of
// 32K characters, read back exactly, with the top in view.
TEST_P(LogBoxTest, LongLinesReadBackExactly) {
  const std::string line = LongLine(48 * 1024);
  box_->Append(Text(line));
  box_->Append(Text(line + "\r\n"));
  PumpMessages();
  EXPECT_TRUE(box_->Read().str() == line + line + "\r\n");
  EXPECT_EQ(CaretStart(), 0u);
  EXPECT_EQ(Send(EM_GETFIRSTVISIBLELINE), 0);
}

// A line of 2 MiB took Wine's controls half an hour to lay out; the box shows it in pieces. It
// reads back exactly whether it is appended whole, written whole or appended in parts. Each way
// has a box of its own: emptying a box of megabytes is slow in Wine's rich edit control however
// the text is laid out.
// A line longer than a slice goes in slice by slice; a line break and a two-byte character
// that slice borders cut read back whole, and the line still joins the next write.
TEST_P(LogBoxTest, LineLongerThanASliceReadsBackExactly) {
  const size_t slice = LogBox::kLongLineSlice;
  const std::string line =
      Unbroken(slice - 1) + "\r\n" + Unbroken(slice - 2) + "\xD6\xD0" + Unbroken(100) + "\r";
  ASSERT_EQ(line.substr(slice - 1, 2), "\r\n");
  ASSERT_EQ(line.substr(2 * slice - 1, 2), "\xD6\xD0");
  box_->Write(Text("before\r\n"));
  box_->Append(Text(line));
  box_->Append(Text("\nnext"));
  EXPECT_TRUE(box_->Read().str() == "before\r\n" + line + "\nnext");
  EXPECT_EQ(SendMessageW(box_->hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

TEST_P(LogBoxTest, TwoMebibyteLineReadsBackExactly) {
  const std::string line = LongLine(2 * 1024 * 1024) + "\r\n";
  box_->Append(Text(line));
  EXPECT_TRUE(box_->Read().str() == line);

  std::unique_ptr<LogBox> written =
      LogBox::Create(host_.hwnd(), 101, RECT{0, 0, 600, 300}, GetParam());
  ASSERT_NE(written, nullptr);
  written->Write(Text(line));
  EXPECT_TRUE(written->Read().str() == line);
  written.reset();

  std::unique_ptr<LogBox> parts =
      LogBox::Create(host_.hwnd(), 102, RECT{0, 0, 600, 300}, GetParam());
  ASSERT_NE(parts, nullptr);
  constexpr size_t kPart = 32 * 1024;
  for (size_t at = 0; at < line.size(); at += kPart)
    parts->Append(Text(line.substr(at, kPart)));
  PumpMessages();
  EXPECT_TRUE(parts->Read().str() == line);
  EXPECT_EQ(SendMessageW(parts->hwnd(), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// The user sees the pieces' breaks but not what makes them; typing into a long line and
// deleting a break that is not in the text both leave the text as the user sees it.
// The cases about the pieces a long line is shown in, which only the edit controls have.
class PiecedLogBoxTest : public LogBoxTest {};

TEST_P(PiecedLogBoxTest, UserEditsOfALongLineReadBackAsTyped) {
  const std::string line = Unbroken(3 * kLogPieceLength);
  box_->Write(Text(line));
  // The second piece starts on the first row that starts past the first piece.
  LRESULT second = 0;
  for (LRESULT row = 1; row < Send(EM_GETLINECOUNT) && second == 0; ++row) {
    const LRESULT start = Send(EM_LINEINDEX, static_cast<WPARAM>(row));
    if (start > kLogPieceLength) second = start;
  }
  ASSERT_GT(second, kLogPieceLength);
  Send(EM_SETSEL, static_cast<WPARAM>(second), second);
  Send(WM_KEYDOWN, VK_BACK, 1);
  Send(WM_CHAR, VK_BACK, 1);
  EXPECT_TRUE(box_->Read().str() == line);
  Send(EM_SETSEL, 3, 3);
  Type(L'q');
  EXPECT_TRUE(box_->Read().str() == Unbroken(3) + "q" + Unbroken(3 * kLogPieceLength - 3));
  // The break the user deleted is gone from the display only; the next line still follows.
  box_->Append(Text("\r\nnext"));
  EXPECT_TRUE(box_->Read().str() ==
              Unbroken(3) + "q" + Unbroken(3 * kLogPieceLength - 3) + "\r\nnext");
}

// The caret can stand inside a piece break, which the user cannot see: after its first
// invisible character, or after both (where End puts it). Keys pressed there act as at the end
// of the piece, and never leave half a break that would read as "?" or as a line break.
TEST_P(PiecedLogBoxTest, KeysInsideAPieceBreakKeepTheText) {
  constexpr int kNoSelection = -1000;
  struct Case {
    const char* name;
    int pastPiece;  // where the caret stands, counted from the end of the first piece
    WPARAM key;
    wchar_t character;
    std::string readBack;
    bool shift = false;
    bool control = false;
    // Where a selection that ends at the caret starts, if there is one.
    int selectedFrom = kNoSelection;
  };
  const int rest = 10;
  const std::string piece = Unbroken(kLogPieceLength);
  const Case cases[] = {
      {"Backspace after the first", 1, VK_BACK, L'\b', Unbroken(kLogPieceLength - 1 + rest)},
      {"Backspace after both", 2, VK_BACK, L'\b', Unbroken(kLogPieceLength - 1 + rest)},
      {"Delete before both", 0, VK_DELETE, 0, Unbroken(kLogPieceLength + rest)},
      {"Delete after the first", 1, VK_DELETE, 0, Unbroken(kLogPieceLength + rest)},
      {"typed after the first", 1, 'Q', L'q', piece + "q" + Unbroken(rest)},
      {"typed after both", 2, 'Q', L'q', piece + "q" + Unbroken(rest)},
      {"Enter after both", 2, VK_RETURN, L'\r', piece + "\r\n" + Unbroken(rest)},
      // Without a selection, Shift+Delete takes the character before the caret.
      {"Shift+Delete after the first", 1, VK_DELETE, 0, Unbroken(kLogPieceLength - 1 + rest), true},
      {"Shift+Delete after both", 2, VK_DELETE, 0, Unbroken(kLogPieceLength - 1 + rest), true},
      // Ctrl+Delete takes the rest of the row, up to the break but not the break.
      {"Ctrl+Delete in the piece", -3, VK_DELETE, 0, Unbroken(kLogPieceLength - 3 + rest), false,
       true},
      // A selection of nothing but the invisible pair (Shift+Left from the end of the row)
      // selects nothing the user sees: Delete joins the rows, as it does at the end of the row.
      {"Delete of the pair", 2, VK_DELETE, 0, Unbroken(kLogPieceLength + rest), false, false, 0},
      {"Delete of its second character", 2, VK_DELETE, 0, Unbroken(kLogPieceLength + rest), false,
       false, 1},
  };
  // The line comes whole, or appended after a short log (so that the box held no break before).
  for (const bool appended : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (appended ? ", appended" : ", written"));
      const std::string before = appended ? "short\r\n" : "";
      // The rich edit control counts a line break as one character.
      const int shownBefore = appended ? (box_->control() == LogControl::RichEdit ? 6 : 7) : 0;
      if (appended) {
        box_->Write(Text(before));
        box_->Append(Text(Unbroken(kLogPieceLength + rest)));
      } else {
        box_->Write(Text(Unbroken(kLogPieceLength + rest)));
      }
      const int at = shownBefore + kLogPieceLength + c.pastPiece;
      const int from = c.selectedFrom == kNoSelection ? at : at - c.pastPiece + c.selectedFrom;
      Send(EM_SETSEL, static_cast<WPARAM>(from), at);
      Press(c.key, c.character, c.shift, c.control);
      // Wine's rich edit control's Shift+Delete takes nothing without a selection, and its
      // Ctrl+Delete one character.
      std::string readBack = c.readBack;
      if (box_->control() == LogControl::RichEdit && c.shift)
        readBack = Unbroken(kLogPieceLength + rest);
      if (box_->control() == LogControl::RichEdit && c.control)
        readBack = Unbroken(kLogPieceLength - 1 + rest);
      EXPECT_TRUE(box_->Read().str() == before + readBack)
          << box_->Read().str().substr(before.size() + kLogPieceLength - 2);
    }
  }
}

// A piece break the user takes out with Backspace or Delete goes whole: were its invisible pair
// left behind, a line break the user then brought up to it would read as the rest of a piece
// break, and the text would lose it. Each row starts from "ab", a piece break and a line break
// ("cd" deleted), and joins the rows around the break.
TEST_P(PiecedLogBoxTest, ARemovedPieceBreakLeavesNothingBehind) {
  struct Case {
    const char* name;
    bool nextRow;   // the caret at the start of the row after the break, else
    int pastPiece;  // counted from the end of the piece
    WPARAM key;     // 0 for a character that comes without its key
    wchar_t character;
    bool shift = false;
  };
  const Case cases[] = {
      {"Backspace at the start of the next row", true, 0, VK_BACK, L'\b'},
      {"Backspace as a character alone", true, 0, 0, L'\b'},
      {"Shift+Delete at the start of the next row", true, 0, VK_DELETE, 0, true},
      {"Delete at the end of the row", false, 2, VK_DELETE, 0},
      {"Delete before the pair", false, 0, VK_DELETE, 0},
  };
  const std::string ab = Unbroken(kLogPieceLength - 2) + "ab";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int nextRow = kLogPieceLength + (box_->control() == LogControl::RichEdit ? 3 : 4);
    box_->Write(Text(ab + "cd\r\nnext"));
    Send(EM_SETSEL, static_cast<WPARAM>(nextRow), nextRow + 2);
    Press(VK_DELETE, 0);
    ASSERT_TRUE(box_->Read().str() == ab + "\r\nnext");
    const int at = c.nextRow ? nextRow : kLogPieceLength + c.pastPiece;
    Send(EM_SETSEL, static_cast<WPARAM>(at), at);
    SetClipboard(L"before");
    if (c.key != 0) {
      Press(c.key, c.character, c.shift);
    } else {
      Send(WM_CHAR, c.character, 1);
    }
    // Wine's rich edit control's Shift+Delete takes the line break after the caret.
    const bool forward = c.shift && box_->control() == LogControl::RichEdit;
    EXPECT_TRUE(box_->Read().str() == ab + (forward ? "" : "\r\n") + "next")
        << Hex(box_->Read().str().substr(kLogPieceLength - 2));
    EXPECT_EQ(ClipboardText(), L"before");
  }
}

// What the user pastes goes in place of the selection, as plain text, and can be undone.
TEST_P(LogBoxTest, PasteInsertsAtTheSelection) {
  struct Case {
    const char* name;
    std::wstring clipboard;
    std::string readBack;
  };
  const Case cases[] = {
      {"looks like RTF", L"{{\\rtf1 x}", "he{{\\rtf1 x}o"},
      {"line breaks", L"A\r\nB\nC\rD", "heA\r\nB\r\nC\r\nDo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetClipboard(c.clipboard);
    box_->Write(Text("hello"));
    Send(EM_SETSEL, 2, 4);
    Press('V', 0x16, false, true);
    EXPECT_EQ(box_->Read().str(), c.readBack);
    box_->Write(Text("hello"));
    Send(EM_SETSEL, 2, 4);
    Send(WM_PASTE);
    EXPECT_EQ(box_->Read().str(), c.readBack);
  }
  Send(EM_UNDO);
  EXPECT_EQ(box_->Read().str(), "hello");
}

// The cases below hold for the control the window uses; the rich edit control, kept for
// comparison, has no context menu, and takes input methods its own way.
class WindowLogBoxTest : public LogBoxTest {};

// A line shown in two pieces, with "ab" ending the first and "cd" starting the second, and
// where the characters around the piece break are, as the control counts them.
struct BrokenLine {
  std::string text = Unbroken(kLogPieceLength - 2) + "abcd" + Unbroken(10);
  int pieceEnd = kLogPieceLength;  // the break starts here
  int breakLength;                 // its invisible pair and the control's line break
};

BrokenLine WriteBrokenLine(LogBox& box) {
  BrokenLine line;
  line.breakLength = box.control() == LogControl::RichEdit ? 3 : 4;
  box.Write(Text(line.text));
  return line;
}

// Every way of copying or cutting takes the text as it was written: no invisible characters and
// no line break where the box only shows a line in pieces, and no half of a break when the
// selection ends inside one.
TEST_P(WindowLogBoxTest, EveryCopyPathGivesTheTextAsWritten) {
  struct Path {
    const char* name;
    bool cuts;
    std::function<void()> act;
  };
  const Path paths[] = {
      {"Ctrl+C", false, [this] { Press('C', 0x03, false, true); }},
      {"Ctrl+Insert", false, [this] { Press(VK_INSERT, 0, false, true); }},
      {"WM_COPY", false, [this] { Send(WM_COPY); }},
      {"context menu Copy", false, [this] { ChooseFromContextMenu(L'c'); }},
      {"Ctrl+X", true, [this] { Press('X', 0x18, false, true); }},
      {"Shift+Delete", true, [this] { Press(VK_DELETE, 0, true, false); }},
      {"WM_CUT", true, [this] { Send(WM_CUT); }},
      {"context menu Cut", true, [this] { ChooseFromContextMenu(L't'); }},
  };
  struct Selection {
    const char* name;
    int fromPastEnd;  // counted from the end of the first piece; the break's length is added
    int toPastEnd;    // to a number past 100
    std::string copied;
  };
  const Selection selections[] = {
      {"across the break", -2, 102, "abcd"},
      {"from inside the break", 1, 102, "cd"},
      {"to inside the break", -2, 1, "ab"},
  };
  const auto at = [](const BrokenLine& line, int pastEnd) {
    return line.pieceEnd + (pastEnd > 100 ? pastEnd - 100 + line.breakLength : pastEnd);
  };
  for (const Path& path : paths) {
    for (const Selection& selection : selections) {
      SCOPED_TRACE(std::string(path.name) + ", " + selection.name);
      const BrokenLine line = WriteBrokenLine(*box_);
      SetClipboard(L"before");
      Send(EM_SETSEL, static_cast<WPARAM>(at(line, selection.fromPastEnd)),
           at(line, selection.toPastEnd));
      path.act();
      EXPECT_EQ(Utf8FromWide(ClipboardText()), selection.copied);
      std::string left = line.text;
      left.erase(left.find(selection.copied), path.cuts ? selection.copied.size() : 0);
      EXPECT_TRUE(box_->Read().str() == left);
    }
  }
}

// Other programs and screen readers read the window text: it is the text as written, line
// breaks as CR LF, without the pieces' breaks, and its length counts the same characters.
TEST_P(WindowLogBoxTest, WindowTextIsTheTextAsWritten) {
  const BrokenLine line = WriteBrokenLine(*box_);
  box_->Append(Text("\r\n\xD6\xD0\r\nend"));
  const std::wstring written = WideFromUtf8(line.text + "\r\n中\r\nend");
  EXPECT_EQ(GetWindowTextLengthW(box_->hwnd()), static_cast<int>(written.size()));
  std::wstring text(written.size() + 1, L'\0');
  text.resize(static_cast<size_t>(
      GetWindowTextW(box_->hwnd(), text.data(), static_cast<int>(text.size()))));
  EXPECT_TRUE(text == written);
  // A buffer too short gets the start of the text, ended within the buffer: nothing is written
  // past it, and a buffer of no characters gets nothing at all.
  for (const size_t capacity : {size_t{0}, size_t{1}, size_t{5}, written.size()}) {
    SCOPED_TRACE(capacity);
    std::wstring buffer(capacity + 1, L'#');
    EXPECT_EQ(Send(WM_GETTEXT, capacity, reinterpret_cast<LPARAM>(buffer.data())),
              static_cast<LRESULT>(capacity > 0 ? capacity - 1 : 0));
    EXPECT_EQ(buffer.back(), L'#');
    if (capacity == 0) continue;
    EXPECT_EQ(buffer[capacity - 1], L'\0');
    EXPECT_TRUE(buffer.substr(0, capacity - 1) == written.substr(0, capacity - 1));
  }
}

// Text an input method commits at a piece break goes in as the user typed it, as a typed
// character does. (Wine's input context could not be made to hand the edit control a
// composition's result here; the box guards that path the same way.)
// The same for a character another program sends as UTF-32, and for a character that comes
// without its key: the control acts on a Backspace, a line break or a Tab it gets as a character,
// and once let one of them take half a break, which read back as "?" or as a line break.
TEST_P(WindowLogBoxTest, InputMethodTextAtAPieceBreakReadsBackAsTyped) {
  struct Case {
    const char* name;
    wchar_t character;
    std::string readBack;
  };
  const std::string written = BrokenLine{}.text;
  const auto inserted = [&](const std::string& text) {
    std::string expected = written;
    return expected.insert(static_cast<size_t>(kLogPieceLength), text);
  };
  std::string backspaced = written;
  backspaced.erase(static_cast<size_t>(kLogPieceLength) - 1, 1);
  const Case cases[] = {
      {"Chinese", L'中', inserted("\xD6\xD0")}, {"Backspace", L'\b', backspaced},
      {"CR", L'\r', inserted("\r\n")},          {"LF", L'\n', inserted("\r\n")},
      {"Tab", L'\t', inserted("\t")},
  };
  for (const UINT message : {WM_IME_CHAR, WM_UNICHAR, WM_CHAR})
    for (const Case& c : cases)
      for (int pastEnd = 1; pastEnd <= 2; ++pastEnd) {
        SCOPED_TRACE(std::to_string(message) + " " + c.name + " " + std::to_string(pastEnd));
        const BrokenLine line = WriteBrokenLine(*box_);
        Send(EM_SETSEL, static_cast<WPARAM>(line.pieceEnd + pastEnd), line.pieceEnd + pastEnd);
        // The system makes it the character it stands for.
        Send(message, c.character, 1);
        PumpMessages();
        EXPECT_TRUE(box_->Read().str() == c.readBack)
            << Hex(box_->Read().str().substr(kLogPieceLength - 2, 12));
      }
}

// The context menu's Paste and Delete change the selection without a key or a message the box
// sees first; a selection that starts inside a piece break must still take the break whole.
TEST_P(WindowLogBoxTest, ContextMenuEditsAtAPieceBreakKeepTheText) {
  struct Case {
    const char* name;
    wchar_t mnemonic;
    std::string readBack;
  };
  const std::string rest = Unbroken(10);
  const Case cases[] = {
      {"Paste", L'p', Unbroken(kLogPieceLength - 2) + "abZ" + rest},
      {"Delete", L'd', Unbroken(kLogPieceLength - 2) + "ab" + rest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BrokenLine line = WriteBrokenLine(*box_);
    SetClipboard(L"Z");
    // From after the break's first character to after "cd".
    Send(EM_SETSEL, static_cast<WPARAM>(line.pieceEnd + 1), line.pieceEnd + line.breakLength + 2);
    ChooseFromContextMenu(c.mnemonic);
    EXPECT_TRUE(box_->Read().str() == c.readBack)
        << Hex(box_->Read().str().substr(kLogPieceLength - 4));
  }
}

// Each way of undoing the user's edit at a piece break brings back the text as it was, the
// break whole, and nothing of the program's write before it.
TEST_P(WindowLogBoxTest, UndoOfAnEditAtAPieceBreakBringsBackTheText) {
  struct Edit {
    const char* name;
    int fromPastEnd;  // counted from the end of the first piece
    int toPastEnd;
    std::function<void()> act;
  };
  const Edit edits[] = {
      {"typed after the first", 1, 1, [this] { Type(L'Z'); }},
      {"Backspace at the next row", 4, 4, [this] { Press(VK_BACK, L'\b'); }},
      {"Delete of the pair", 0, 2, [this] { Press(VK_DELETE, 0); }},
      {"cut from inside", 1, 6, [this] { Send(WM_CUT); }},
      {"pasted after both", 2, 2, [this] { Send(WM_PASTE); }},
  };
  struct Undo {
    const char* name;
    std::function<void()> act;
  };
  const Undo undos[] = {
      {"Ctrl+Z", [this] { Press('Z', 0x1A, false, true); }},
      {"WM_UNDO", [this] { Send(WM_UNDO); }},
      {"EM_UNDO", [this] { Send(EM_UNDO); }},
      {"context menu Undo", [this] { ChooseFromContextMenu(L'u'); }},
  };
  for (const Edit& edit : edits)
    for (const Undo& undo : undos) {
      SCOPED_TRACE(std::string(edit.name) + ", " + undo.name);
      box_->Write(Text("before\r\n"));
      box_->Append(Text(BrokenLine{}.text));
      const std::string written = box_->Read().str();
      const LRESULT rows = Send(EM_GETLINECOUNT);
      const int pieceEnd = 8 + kLogPieceLength;
      SetClipboard(L"Y");
      Send(EM_SETSEL, static_cast<WPARAM>(pieceEnd + edit.fromPastEnd), pieceEnd + edit.toPastEnd);
      edit.act();
      undo.act();
      EXPECT_TRUE(box_->Read().str() == written)
          << Hex(box_->Read().str().substr(8 + kLogPieceLength - 2, 12));
      EXPECT_EQ(Send(EM_GETLINECOUNT), rows);
    }
}

// Another program may put a selection anywhere, between the CR and the LF of a piece break too,
// and edit there by a message: what it puts in or takes out is as much as the user would, and the
// break stays whole or goes whole.
TEST_P(WindowLogBoxTest, AnotherProgramsEditsAtAPieceBreakKeepTheText) {
  struct Case {
    const char* name;
    int fromPastEnd;  // counted from the end of the first piece, where "ab" ends
    int toPastEnd;
    std::function<void()> edit;
    std::string readBack;
  };
  const std::string text = BrokenLine{}.text;
  const auto with = [&](const std::string& middle, int erasedBefore = 0) {
    return text.substr(0, static_cast<size_t>(kLogPieceLength - erasedBefore)) + middle +
           text.substr(static_cast<size_t>(kLogPieceLength));
  };
  const auto replace = [this] { Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"Z")); };
  const Case cases[] = {
      {"EM_REPLACESEL after the first", 1, 1, replace, with("Z")},
      {"EM_REPLACESEL after both", 2, 2, replace, with("Z")},
      {"EM_REPLACESEL from inside", 1, 6, replace, with("Z").erase(kLogPieceLength + 1, 2)},
      {"EM_REPLACESEL between CR and LF", 3, 3, replace, with("Z")},
      {"typed between CR and LF", 3, 3, [this] { Send(WM_CHAR, L'Z', 1); }, with("Z")},
      {"WM_CUT to between CR and LF", -2, 3, [this] { Send(WM_CUT); }, with("", 2)},
      {"WM_CLEAR from between CR and LF", 3, 6, [this] { Send(WM_CLEAR); },
       with("").erase(kLogPieceLength, 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BrokenLine line = WriteBrokenLine(*box_);
    Send(EM_SETSEL, static_cast<WPARAM>(line.pieceEnd + c.fromPastEnd),
         line.pieceEnd + c.toPastEnd);
    c.edit();
    EXPECT_TRUE(box_->Read().str() == c.readBack)
        << Hex(box_->Read().str().substr(kLogPieceLength - 2, 12));
  }
}

// Another program may give the box a text of its own: as a window text, or as the edit
// control's buffer. The box must neither take the new text's end back for its next append, as if
// its own open end were still there (the new text cleared the change flag the box goes by), nor
// miss a piece break the new text holds when a key is pressed inside it. Each row puts in
// "ab", a piece break, and "cd", after an append that left an open CR.
TEST_P(WindowLogBoxTest, AnotherProgramsTextIsKeptWhole) {
  struct Case {
    const char* name;
    std::function<void(const std::wstring&)> putIn;
  };
  const Case cases[] = {
      {"WM_SETTEXT",
       [this](const std::wstring& text) {
         Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
       }},
      {"EM_SETHANDLE",
       [this](const std::wstring& text) {
         HLOCAL memory = LocalAlloc(LMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
         std::memcpy(LocalLock(memory), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
         LocalUnlock(memory);
         const auto old = reinterpret_cast<HLOCAL>(Send(EM_GETHANDLE));
         Send(EM_SETHANDLE, reinterpret_cast<WPARAM>(memory));
         LocalFree(old);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_->Write(Text());
    box_->Append(Text("open\r"));
    c.putIn(L"ab\u2060\u200B\r\ncd");
    box_->Append(Text("\nx"));
    EXPECT_EQ(box_->Read().str(), "abcd\r\nx");
    // Backspace after the break's first character takes the "b" the user sees before the caret.
    Send(EM_SETSEL, 3, 3);
    Press(VK_BACK, L'\b');
    EXPECT_EQ(box_->Read().str(), "acd\r\nx");
  }
}

// Lines appended in one go are held back, and whatever reads the box finds them: Read(), the
// window text, a paint.
TEST_P(LogBoxTest, HeldBackLinesAreThereForEveryReader) {
  box_->Append(Text("one\r\n"));
  box_->Append(Text("two\r\n"));
  EXPECT_EQ(Utf8FromWide(std::wstring(L"one\r\ntwo\r\n")), WindowTextUtf8(box_->hwnd()));
  box_->Append(Text("three\r"));
  EXPECT_EQ(box_->Read().str(), "one\r\ntwo\r\nthree\r\n");
  box_->Append(Text("\nfour"));
  PumpMessages();
  // The paint put the lines in: the control itself holds them.
  EXPECT_EQ(Send(EM_GETLINECOUNT), 4);
  EXPECT_EQ(box_->Read().str(), "one\r\ntwo\r\nthree\r\nfour");
}

// Shift+Enter makes the line break the user sees, in both controls.
TEST_P(LogBoxTest, ShiftEnterBreaksTheLine) {
  box_->Write(Text("ab"));
  Send(EM_SETSEL, 1, 1);
  Press(VK_RETURN, L'\r', true);
  EXPECT_EQ(box_->Read().str(), "a\r\nb");
  EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
  Send(EM_UNDO);
  EXPECT_EQ(box_->Read().str(), "ab");
}

TEST_P(LogBoxTest, CtrlASelectsAll) {
  box_->Write(Text("one\r\ntwo"));
  SetFocus(box_->hwnd());
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  Send(WM_KEYDOWN, 'A', 1);
  Send(WM_CHAR, 0x01, 1);
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  DWORD start = 0, end = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, static_cast<DWORD>(GetWindowTextLengthW(box_->hwnd())));
  EXPECT_EQ(box_->Read().str(), "one\r\ntwo");
}

// The rule of 84 "=" stays on one line, from a font larger than the box allows down to a box
// so narrow that only a narrowed 10-pixel font fits. The rich edit control cannot narrow a font:
// there the box keeps 10 pixels at their full width, and says so.
TEST_P(LogBoxTest, RuleFitsOneLine) {
  struct Case {
    const char* name;
    int fontPixels;
    int boxWidth;
    bool narrowed;
  };
  const Case cases[] = {{"default font", 0, 600, false},
                        {"large font", 30, 600, false},
                        {"narrow box", 13, 450, true}};
  const std::string rule(84, '=');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UniqueFont large;
    if (c.fontPixels > 0) {
      large.Reset(CreateFontW(-c.fontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                              0, L"Tahoma"));
      box_->SetFont(large.get());
    }
    box_->Place(RECT{0, 0, c.boxWidth, 300});
    box_->Write(Text(rule + "\r\n" + rule));
    LOGFONTW description{};
    GetObjectW(box_->font(), sizeof description, &description);
    EXPECT_GE(std::abs(description.lfHeight), 10);
    if (c.narrowed && GetParam() != LogControl::PlainEdit) {
      EXPECT_EQ(description.lfWidth, 0);
      EXPECT_EQ(std::abs(description.lfHeight), 10);
    } else {
      EXPECT_EQ(RowsOfLine(0), GetParam() == LogControl::Scintilla ? 1 : 2);
    }
    box_->SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    box_->Place(RECT{0, 0, 600, 300});
  }
}

// What a screen reader and another program read from the box, on the controls that answer
// them: the rich edit control of Wine gives a screen reader no value.
class ReadableLogBoxTest : public LogBoxTest {};

// The name the window gives, the role of a text, and the log whole as the value, the Chinese
// and a line of a few pieces included.
TEST_P(ReadableLogBoxTest, AScreenReaderGetsTheNameTheTextRoleAndTheLog) {
  box_->SetAccessibleName(L"\u65E5\u5FD7");
  const std::string log =
      "\xB5\xC7\xC2\xBC:\xD5\xFD\xD4\xDA\r\n" + Unbroken(kLogPieceLength + 300) + "\r\n";
  box_->Write(Text("old"));
  box_->Append(Text(log));
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(box_->hwnd(), static_cast<DWORD>(OBJID_CLIENT),
                                       IID_IAccessible, reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  EXPECT_EQ(accessible->get_accName(self, &name), S_OK);
  EXPECT_EQ(name != nullptr ? std::wstring(name) : L"", L"\u65E5\u5FD7");
  SysFreeString(name);
  VARIANT role{};
  EXPECT_EQ(accessible->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.vt, VT_I4);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  BSTR value = nullptr;
  EXPECT_EQ(accessible->get_accValue(self, &value), S_OK);
  const std::wstring read = value != nullptr ? std::wstring(value) : L"";
  SysFreeString(value);
  accessible->Release();
  EXPECT_TRUE(read == ToWide(Text("old" + log))) << read.size() << " characters read";
}

// What the box on Scintilla must do that the component would do otherwise.
class ScintillaBoxTest : public LogBoxTest {};

// A character typed, committed by an input method or sent as UTF-32 goes in as code page 936
// has it, or as "?" where it has none; a control character that comes without its key types
// nothing, as in an edit control. Undone, it leaves the written text, which no undo takes away.
TEST_P(ScintillaBoxTest, TypedCharactersReadBackAsTyped) {
  struct Case {
    const char* name;
    UINT message;
    WPARAM character;
    std::string readBack;
    WPARAM second = 0;  // the low half, where `character` is the high half of a surrogate pair
  };
  const Case cases[] = {
      {"Chinese", WM_CHAR, 0x4E2D, "\xD6\xD0"},
      {"Chinese from an input method", WM_IME_CHAR, 0x4E2D, "\xD6\xD0"},
      {"Chinese as UTF-32", WM_UNICHAR, 0x4E2D, "\xD6\xD0"},
      {"euro sign", WM_CHAR, 0x20AC, "\x80"},
      {"word joiner", WM_CHAR, 0x2060, "?"},
      {"zero width space", WM_UNICHAR, 0x200B, "?"},
      {"outside the BMP as UTF-32", WM_UNICHAR, 0x1F600, "?"},
      {"outside the BMP as a surrogate pair", WM_CHAR, 0xD83D, "?", 0xDE00},
      {"a low surrogate alone", WM_CHAR, 0xDE00, "?"},
      {"line feed", WM_CHAR, '\n', "\r\n"},
      {"tab", WM_CHAR, '\t', "\t"},
      {"Ctrl+B alone", WM_CHAR, 0x02, ""},
      {"backspace alone", WM_CHAR, 0x08, ""},
      {"NUL as UTF-32", WM_UNICHAR, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_->Write(Text("ab"));
    Send(EM_SETSEL, 2, 2);
    Send(c.message, c.character, 1);
    if (c.second != 0) Send(c.message, c.second, 1);
    // The system's handling of WM_IME_CHAR posts the character as WM_CHAR.
    PumpMessages();
    EXPECT_TRUE(box_->Read().str() == "ab" + c.readBack) << Hex(box_->Read().str());
    Send(EM_UNDO);
    Send(WM_UNDO);
    EXPECT_EQ(box_->Read().str(), "ab");
  }
}

// A Text never holds a 0 byte, but the document can be given one (by another program's
// SCI_ADDTEXT, or by the component's own typing of half a surrogate pair): the log after it is
// not cut off, read back or copied; the byte reads as the space the component copies it as.
TEST_P(ScintillaBoxTest, AZeroByteInTheDocumentCutsNothingOff) {
  box_->Write(Text("ab\r\ncd"));
  Send(EM_SETSEL, 1, 1);
  Send(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("\0"));
  EXPECT_EQ(Send(SCI_GETLENGTH), 7);
  EXPECT_EQ(box_->Read().str(), "a b\r\ncd");
  EXPECT_EQ(WindowTextUtf8(box_->hwnd()), "a b\r\ncd");
  SetClipboard(L"before");
  Send(EM_SETSEL, 0, -1);
  Send(WM_COPY);
  EXPECT_EQ(Utf8FromWide(ClipboardText()), "a b\r\ncd");
}

// A box its parent has destroyed takes writes and appends without a crash and reads as empty.
TEST_P(ScintillaBoxTest, ABoxItsParentDestroyedTakesWritesAndReadsEmpty) {
  box_->Append(Text("held\r\n"));
  DestroyWindow(box_->hwnd());
  box_->Append(Text("more\r\n"));
  box_->Write(Text("written"));
  box_->Append(Text("after\r"));
  box_->Flush();
  EXPECT_EQ(box_->Read().str(), "");
}

// Every way of copying or cutting the whole log gives the characters the window text gives: the
// Chinese, bytes that are no GBK (0x80, 0xFF, a lead byte without its trail) and a CR the last
// write left open, as read back. The component copies through the system's conversion, which
// took a lead byte without its trail together with the CR after it and lost the line break.
TEST_P(ScintillaBoxTest, EveryCopyPathGivesTheWindowText) {
  struct Path {
    const char* name;
    bool cuts;
    std::function<void()> act;
  };
  // The command the component's context menu sends once it has closed: Wine's menu loop here
  // does not take the keys the test posts to choose an item of a menu without access keys.
  const auto fromContextMenu = [this](WPARAM command) { Send(WM_COMMAND, command); };
  const Path paths[] = {
      {"Ctrl+C", false, [this] { Press('C', 0x03, false, true); }},
      {"Ctrl+Insert", false, [this] { Press(VK_INSERT, 0, false, true); }},
      {"WM_COPY", false, [this] { Send(WM_COPY); }},
      {"context menu Copy", false, [&] { fromContextMenu(13); }},
      {"Ctrl+X", true, [this] { Press('X', 0x18, false, true); }},
      {"Shift+Delete", true, [this] { Press(VK_DELETE, 0, true, false); }},
      {"WM_CUT", true, [this] { Send(WM_CUT); }},
      {"context menu Cut", true, [&] { fromContextMenu(12); }},
  };
  const std::string written = "\xD6\xD0\xCE\xC4 \x80 \xFF \x81\r\nend\x81";
  const std::string appended = "\r\nlast\r";
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    box_->Write(Text(written));
    box_->Append(Text(appended));
    SetClipboard(L"before");
    const std::wstring windowText = WideFromUtf8(WindowTextUtf8(box_->hwnd()));
    EXPECT_TRUE(windowText == ToWide(Text(written + "\r\nlast\r\n")));
    Send(EM_SETSEL, 0, -1);
    path.act();
    const std::wstring copied = ClipboardText();
    EXPECT_TRUE(copied == windowText)
        << Hex(Utf8FromWide(copied)) << " / " << Hex(Utf8FromWide(windowText));
    EXPECT_EQ(box_->Read().str(), path.cuts ? "" : written + appended + "\n");
  }
}

// Keys of a code editor, which an edit box does not have, leave the log, the clipboard and the
// font as they were, and type nothing: no line is cut, duplicated, swapped or recased, Insert
// does not make the next key type over the log, and Control with the wheel or the keypad's plus
// does not zoom the font past where the rule fits a row.
TEST_P(ScintillaBoxTest, EditorKeysLeaveTheLogAlone) {
  struct Case {
    const char* name;
    std::function<void()> act;
  };
  const Case cases[] = {
      {"Ctrl+D", [this] { Press('D', 0x04, false, true); }},
      {"Ctrl+L", [this] { Press('L', 0x0C, false, true); }},
      {"Ctrl+Shift+L", [this] { Press('L', 0x0C, true, true); }},
      {"Ctrl+T", [this] { Press('T', 0x14, false, true); }},
      {"Ctrl+Shift+T", [this] { Press('T', 0x14, true, true); }},
      {"Ctrl+U", [this] { Press('U', 0x15, false, true); }},
      {"Ctrl+Shift+U", [this] { Press('U', 0x15, true, true); }},
      {"Ctrl+B", [this] { Press('B', 0x02, false, true); }},
      {"Insert", [this] { Press(VK_INSERT, 0); }},
      {"Ctrl+keypad plus", [this] { Press(VK_ADD, 0, false, true); }},
      {"Ctrl+keypad minus", [this] { Press(VK_SUBTRACT, 0, false, true); }},
      {"Ctrl+wheel", [this] { Send(WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    box_->Write(Text("One\r\nTwo"));
    SetClipboard(L"before");
    SetFocus(box_->hwnd());
    Send(EM_SETSEL, 0, 3);
    c.act();
    EXPECT_EQ(box_->Read().str(), "One\r\nTwo");
    EXPECT_EQ(Utf8FromWide(ClipboardText()), "before");
    EXPECT_EQ(Send(SCI_GETZOOM), 0);
    Send(EM_SETSEL, 0, 0);
    Type(L'x');
    EXPECT_EQ(box_->Read().str(), "xOne\r\nTwo");
  }
}

INSTANTIATE_TEST_SUITE_P(WindowControl, WindowLogBoxTest, ::testing::Values(LogControl::PlainEdit),
                         [](const auto&) { return "PlainEdit"; });

std::string ControlName(const ::testing::TestParamInfo<LogControl>& info) {
  switch (info.param) {
    case LogControl::RichEdit:
      return "RichEdit";
    case LogControl::PlainEdit:
      return "PlainEdit";
    case LogControl::Scintilla:
      return "Scintilla";
  }
  return "unknown";
}

INSTANTIATE_TEST_SUITE_P(Controls, LogBoxTest,
                         ::testing::Values(LogControl::RichEdit, LogControl::PlainEdit,
                                           LogControl::Scintilla),
                         ControlName);
INSTANTIATE_TEST_SUITE_P(EditControls, PiecedLogBoxTest,
                         ::testing::Values(LogControl::RichEdit, LogControl::PlainEdit),
                         ControlName);
INSTANTIATE_TEST_SUITE_P(ReadingControls, ReadableLogBoxTest,
                         ::testing::Values(LogControl::PlainEdit, LogControl::Scintilla),
                         ControlName);
INSTANTIATE_TEST_SUITE_P(Scintilla, ScintillaBoxTest, ::testing::Values(LogControl::Scintilla),
                         ControlName);

// Scintilla draws the document's bytes through its font's character set, not through the
// document's code page: without GB2312 a Chinese line shows in the system's ANSI code page
// (1252 under Wine), as mojibake. It reads back as the same bytes, and as the same characters
// through the window text.
TEST(ScintillaLogBoxTest, AChineseLineReadsBackAndIsDrawnAsGb2312) {
  test::TestHost host(640, 400);
  std::unique_ptr<LogBox> box =
      LogBox::Create(host.hwnd(), 100, RECT{0, 0, 600, 300}, LogControl::Scintilla);
  ASSERT_NE(box, nullptr);
  box->SetFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  const std::string line = "\xB1\xEA\xCC\xE2:\xD6\xD0\xCE\xC4title\r\n";
  box->Append(Text(line));
  PumpMessages();
  const auto length = static_cast<size_t>(SendMessageW(box->hwnd(), SCI_GETLENGTH, 0, 0));
  std::string document(length + 1, '\0');
  SendMessageW(box->hwnd(), SCI_GETTEXT, document.size(),
               reinterpret_cast<LPARAM>(document.data()));
  document.resize(length);
  EXPECT_TRUE(document == line) << Hex(document);
  std::wstring window(static_cast<size_t>(GetWindowTextLengthW(box->hwnd())) + 1, L'\0');
  window.resize(static_cast<size_t>(
      GetWindowTextW(box->hwnd(), window.data(), static_cast<int>(window.size()))));
  EXPECT_EQ(Utf8FromWide(window), "\xE6\xA0\x87\xE9\xA2\x98:\xE4\xB8\xAD\xE6\x96\x87title\r\n");
  EXPECT_EQ(SendMessageW(box->hwnd(), SCI_STYLEGETCHARACTERSET, 0, 0), SC_CHARSET_GB2312);
}

}  // namespace
}  // namespace quorvane::win32
