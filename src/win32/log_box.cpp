#include "win32/log_box.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "win32/fitted_font.h"
#include "win32/named_accessible.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The rich edit control keeps one CR per paragraph break; the plain edit control keeps CR LF.
const wchar_t* LineBreakOf(LogControl control) {
  return control == LogControl::RichEdit ? L"\r" : L"\r\n";
}

// The text with CR LF, a lone CR and a lone LF each turned into `lineBreak`.
std::wstring WithLineBreaks(std::wstring_view text, const wchar_t* lineBreak) {
  std::wstring out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t at = 0; at < text.size(); ++at) {
    const wchar_t c = text[at];
    if (c == L'\r' || c == L'\n') {
      out += lineBreak;
      if (c == L'\r' && at + 1 < text.size() && text[at + 1] == L'\n') ++at;
    } else {
      out += c;
    }
  }
  return out;
}

// Where the box breaks a line into pieces: a word joiner and a zero-width space, then the
// control's line break. Both are invisible; code page 936 has no form for either, so no program
// text holds them, and no text means anything by the pair, so Read() can tell it from text.
//
// A real line break rather than something inside the line, because Wine lays out a whole
// paragraph again on every change to it: with a mark that only split the line, each append to a
// line of megabytes, and each key typed into it, would still cost seconds. Nor does the box stop
// wrapping while it holds a long line, as the Qt box changes its wrapping: Wine then draws every
// glyph of the line on every paint (3 s for 64 KiB).
std::wstring PieceBreakOf(LogControl control) {
  return std::wstring(L"\u2060\u200B") + LineBreakOf(control);
}

// `text` (in the control's line breaks) with a piece break before each character that would
// make its line longer than kLogPieceLength. `column` is the length of the line the text
// continues, and afterwards that of the text's last line. Code page 936 has no character outside
// the BMP, so a break never parts a surrogate pair.
std::wstring InPieces(std::wstring_view text, LONG& column, std::wstring_view pieceBreak) {
  std::wstring out;
  out.reserve(text.size() + text.size() / kLogPieceLength * pieceBreak.size());
  for (const wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      column = 0;
    } else {
      if (column >= kLogPieceLength) {
        out += pieceBreak;
        column = 0;
      }
      ++column;
    }
    out += c;
  }
  return out;
}

// `text` without the box's piece breaks. The pair that starts one goes also where the user has
// deleted the line break after it, as Backspace at the start of a piece does: the text then
// reads as it did.
std::wstring WithoutPieceBreaks(std::wstring_view text, std::wstring_view pieceBreak) {
  const std::wstring_view pair = pieceBreak.substr(0, 2);
  std::wstring out;
  out.reserve(text.size());
  size_t from = 0;
  for (size_t at = text.find(pair); at != std::wstring_view::npos; at = text.find(pair, from)) {
    out.append(text.substr(from, at - from));
    from = text.substr(at).starts_with(pieceBreak) ? at + pieceBreak.size() : at + pair.size();
  }
  out.append(text.substr(from));
  return out;
}

// Puts `text` in place of the selection. A rich edit control reads a text that starts like RTF
// ("{\rtf") as RTF, so the braces it starts with go in on their own: a run of braces is not
// RTF, and what follows it no longer starts with one. (Streaming plain text in would avoid that
// too, but in plain-text mode a stream replaces everything.)
void ReplaceSelection(HWND window, LogControl control, const std::wstring& text, bool canUndo) {
  std::wstring_view rest = text;
  if (control == LogControl::RichEdit && rest.starts_with(L'{')) {
    const std::wstring braces(rest.substr(0, std::min(rest.find_first_not_of(L'{'), rest.size())));
    SendMessageW(window, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(braces.c_str()));
    rest.remove_prefix(braces.size());
  }
  SendMessageW(window, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(rest.data()));
}

// The rich edit library stays loaded for the rest of the process: its window class must
// outlive every box made from it. MSFTEDIT.DLL first, the older RICHED20.DLL where it is
// missing.
const wchar_t* RichEditClass() {
  static const wchar_t* const name = [] {
    if (LoadLibraryW(L"msftedit.dll") != nullptr) return MSFTEDIT_CLASS;
    if (LoadLibraryW(L"riched20.dll") != nullptr) return RICHEDIT_CLASSW;
    return static_cast<const wchar_t*>(nullptr);
  }();
  return name;
}

struct StreamSource {
  const wchar_t* text;
  size_t bytesLeft;
};

DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  auto* source = reinterpret_cast<StreamSource*>(cookie);
  // Whole UTF-16 units only.
  const size_t count = std::min(source->bytesLeft, static_cast<size_t>(wanted) & ~size_t{1});
  std::memcpy(buffer, source->text, count);
  source->text += count / sizeof(wchar_t);
  source->bytesLeft -= count;
  *given = static_cast<LONG>(count);
  return 0;
}

// Drawing stays off during a program write: the control would otherwise scroll to the caret at
// the end and back to the top, painting both times (in Wine's rich edit control that made 2,000
// appends take 40 s instead of 1 s); it now paints once, when the window next paints. A hidden
// box is left alone: turning drawing back on would show it.
class PausedDrawing {
 public:
  explicit PausedDrawing(HWND window) : window_(IsWindowVisible(window) ? window : nullptr) {
    if (window_ != nullptr) SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
  }
  ~PausedDrawing() {
    if (window_ == nullptr) return;
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
  }
  PausedDrawing(const PausedDrawing&) = delete;
  PausedDrawing& operator=(const PausedDrawing&) = delete;

 private:
  HWND window_;
};

// The control as the box has it, shown or hidden, without its notifications.
HWND CreateControl(HWND parent, int controlId, const RECT& place, LogControl control, bool shown) {
  const wchar_t* className = control == LogControl::RichEdit ? RichEditClass() : L"EDIT";
  if (className == nullptr) return nullptr;
  // No ES_AUTOHSCROLL and no horizontal scroll bar: lines wrap at the box's width.
  DWORD style = WS_CHILD | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
  if (shown) style |= WS_VISIBLE;
  // The rich edit control would hide its scroll bar while there is nothing to scroll; the box
  // shows it always, greyed out when idle. (The same bit means digits only to the plain edit.)
  if (control == LogControl::RichEdit) style |= ES_DISABLENOSCROLL;
  // A hidden one is the box's stand-in, which the parent need not hear of.
  const DWORD extendedStyle = WS_EX_CLIENTEDGE | (shown ? 0 : WS_EX_NOPARENTNOTIFY);
  HWND window = CreateWindowExW(extendedStyle, className, L"", style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  if (control == LogControl::RichEdit) {
    // Plain text only: a paste keeps no formatting, as in the plain edit control. The mode can
    // be set only while the control is empty, which it is now.
    SendMessageW(window, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE, 0);
    // Wrap at the window's width; nothing limits the length but memory (0 would mean 64K).
    SendMessageW(window, EM_SETTARGETDEVICE, 0, 0);
    SendMessageW(window, EM_EXLIMITTEXT, 0, 0x7FFFFFFE);
  } else {
    // 0 lifts the limit of 32K characters for typing and for the program's writes alike.
    SendMessageW(window, EM_SETLIMITTEXT, 0, 0);
  }
  return window;
}

}  // namespace

std::unique_ptr<LogBox> LogBox::Create(HWND parent, int controlId, const RECT& place,
                                       LogControl control) {
  HWND window = CreateControl(parent, controlId, place, control, true);
  if (window == nullptr) return nullptr;
  std::unique_ptr<LogBox> box(new LogBox(window, control));
  if (SetWindowSubclass(window, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(box.get())) ==
      FALSE) {
    return nullptr;
  }
  if (control == LogControl::RichEdit) SendMessageW(window, EM_SETEVENTMASK, 0, ENM_CHANGE);
  return box;
}

LogBox::LogBox(HWND window, LogControl control) : window_(window), control_(control) {}

LogBox::~LogBox() {
  if (window_ == nullptr) return;
  RemoveWindowSubclass(window_, Subclass, kSubclassId);
  DestroyWindow(window_);
}

LRESULT CALLBACK LogBox::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
  auto* box = reinterpret_cast<LogBox*>(self);
  const bool rich = box->control_ == LogControl::RichEdit;
  const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (message) {
    case WM_KEYDOWN:
      // Users expect Ctrl+A to select all; the plain edit control does not do it by itself.
      if (wParam == 'A' && control) {
        SendMessageW(window, EM_SETSEL, 0, -1);
        return 0;
      }
      if (rich && ((wParam == 'V' && control) || (wParam == VK_INSERT && shift))) {
        box->Paste();
        return 0;
      }
      // Shift+Enter would make the rich edit control's soft break, which reads back as a
      // space or a U+000B rather than the line break the user sees; the character it sends
      // makes an ordinary one instead.
      if (rich && wParam == VK_RETURN && shift) return 0;
      if (wParam == VK_BACK || wParam == VK_DELETE) {
        box->KeepOutOfPieceBreaks(wParam);
      } else if (wParam == VK_RETURN || (control && (wParam == 'V' || wParam == 'X'))) {
        box->KeepOutOfPieceBreaks(0);
      }
      break;
    case WM_CHAR:
      // The character Ctrl+A makes would otherwise go into the text or ring the bell.
      if (wParam == 0x01) return 0;
      if (wParam >= L' ' || wParam == L'\t' || wParam == L'\r') box->KeepOutOfPieceBreaks(0);
      if (rich && wParam == L'\r' && shift) {
        SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r"));
        return 0;
      }
      break;
    case WM_PASTE:
      if (rich) {
        box->Paste();
        return 0;
      }
      box->KeepOutOfPieceBreaks(0);
      break;
    case WM_CUT:
    case WM_CLEAR:
      box->KeepOutOfPieceBreaks(0);
      break;
    case WM_GETOBJECT:
      if (!box->accessibleName_.empty()) {
        const LRESULT answer = AnswerAccessibleObject(window, wParam, lParam, box->accessibleName_);
        if (answer != 0) return answer;
      }
      break;
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, Subclass, kSubclassId);
      box->window_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void LogBox::SetFont(HFONT font) {
  systemFont_ = font;
  FitFont();
}

void LogBox::Place(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
  FitFont();
}

void LogBox::FitFont() {
  if (systemFont_ == nullptr) return;
  const std::wstring rule(kLogRuleLength, L'=');
  UniqueFont fitted;
  if (control_ == LogControl::PlainEdit) {
    // The plain edit control draws with the font it is given, as the screen measures it.
    RECT format{};
    SendMessageW(window_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    fitted = FittedFont(systemFont_, rule, static_cast<int>(format.right - format.left));
  } else {
    // The rich edit control keeps only the face and the size of the font it is given, so a
    // narrowed font would show at its full width, and it lays text out its own way: a hidden
    // control of the same size tells whether a rule takes one row.
    RECT place{};
    GetWindowRect(window_, &place);
    MapWindowPoints(HWND_DESKTOP, GetParent(window_), reinterpret_cast<POINT*>(&place), 2);
    const UniqueWindow probe(CreateControl(GetParent(window_), 0, place, control_, false));
    if (probe) {
      SetWindowTextW(probe.get(), rule.c_str());
      fitted = FittedFont(
          systemFont_,
          [&](HFONT font) {
            SendMessageW(probe.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
            return SendMessageW(probe.get(), EM_GETLINECOUNT, 0, 0) == 1;
          },
          false);
    }
  }
  // The control holds on to the font it shows, so the old fitted font goes only after the
  // new one is in.
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(fitted ? fitted.get() : systemFont_),
               TRUE);
  fittedFont_ = std::move(fitted);
}

LONG LogBox::Length() const {
  if (control_ == LogControl::PlainEdit) return GetWindowTextLengthW(window_);
  // Characters as the selection counts them: one per paragraph break.
  GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, 1200};
  return static_cast<LONG>(
      SendMessageW(window_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

Text LogBox::Read() const {
  const LONG length = Length();
  if (length <= 0) return Text();
  std::wstring wide(static_cast<size_t>(length) + 1, L'\0');
  LRESULT copied = 0;
  if (control_ == LogControl::PlainEdit) {
    copied = GetWindowTextW(window_, wide.data(), length + 1);
  } else {
    GETTEXTEX how{};
    how.cb = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
    how.flags = GT_DEFAULT;
    how.codepage = 1200;
    copied = SendMessageW(window_, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&how),
                          reinterpret_cast<LPARAM>(wide.data()));
  }
  wide.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  // What the user typed or pasted may hold any kind of line break.
  return FromWide(WithLineBreaks(WithoutPieceBreaks(wide, PieceBreakOf(control_)), L"\r\n"));
}

void LogBox::ReplaceEnd(LONG shown, const std::wstring& wide) {
  if (shown == 0 && control_ == LogControl::RichEdit) {
    // The end without counting: a position the rich edit control must find by its number
    // takes a walk over every paragraph before it.
    SendMessageW(window_, EM_SETSEL, -1, -1);
  } else {
    const LONG length = Length();
    SendMessageW(window_, EM_SETSEL, std::max<LONG>(0, length - shown), length);
  }
  ReplaceSelection(window_, control_, wide, false);
}

std::wstring LogBox::TextRange(LONG from, LONG to) const {
  if (control_ == LogControl::PlainEdit) {
    // The plain edit control gives its text only whole; it serves for comparison only.
    std::wstring all(static_cast<size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
    all.resize(
        static_cast<size_t>(GetWindowTextW(window_, all.data(), static_cast<int>(all.size()))));
    if (static_cast<size_t>(from) >= all.size()) return {};
    return all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
  }
  std::wstring range(static_cast<size_t>(to - from) + 1, L'\0');
  TEXTRANGEW how{{from, to}, range.data()};
  range.resize(static_cast<size_t>(
      SendMessageW(window_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&how))));
  return range;
}

void LogBox::KeepOutOfPieceBreaks(WPARAM deleteKey) {
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  // Where the piece break that `at` is inside of starts, or -1. The caret may sit after its
  // first character or after both, never inside its line break.
  const auto breakAround = [this](LONG at) -> LONG {
    const LONG from = std::max<LONG>(0, at - 2);
    const std::wstring around = TextRange(from, at + 2);
    const std::wstring_view before = std::wstring_view(around).substr(
        0, std::min<size_t>(around.size(), static_cast<size_t>(at - from)));
    const std::wstring_view after = std::wstring_view(around).substr(before.size());
    if (before.ends_with(L'\u2060') && after.starts_with(L'\u200B')) return at - 1;
    if (before.ends_with(L"\u2060\u200B")) return at - 2;
    return -1;
  };
  const LONG first = static_cast<LONG>(start), last = static_cast<LONG>(end);
  if (first == last && deleteKey == VK_DELETE) {
    // Delete takes the line break that follows the pair, as Backspace at the start of the next
    // piece does: the rows join and the text stays.
    LONG at = breakAround(first);
    if (at < 0 && TextRange(first, first + 2) == L"\u2060\u200B") at = first;
    if (at >= 0) SendMessageW(window_, EM_SETSEL, at + 2, at + 2);
    return;
  }
  // Elsewhere an end inside a break moves before it: Backspace then takes the character the
  // user sees before the caret, and typed text goes at the end of the piece.
  const LONG newFirst = breakAround(first);
  const LONG newLast = first == last ? newFirst : breakAround(last);
  if (newFirst >= 0 || newLast >= 0) {
    SendMessageW(window_, EM_SETSEL, newFirst >= 0 ? newFirst : first,
                 newLast >= 0 ? newLast : last);
  }
}

void LogBox::Paste() {
  KeepOutOfPieceBreaks(0);
  // Wine's rich edit control in plain-text mode would replace the whole text with what it
  // pastes; the box puts the clipboard's text in place of the selection itself.
  if (OpenClipboard(window_) == FALSE) return;
  std::wstring text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data)); chars != nullptr) {
      text.assign(chars, wcsnlen(chars, GlobalSize(data) / sizeof(wchar_t)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  if (!text.empty())
    ReplaceSelection(window_, control_, WithLineBreaks(text, LineBreakOf(control_)), true);
}

std::wstring LogBox::Shown(const Text& written, LONG column) {
  const wchar_t* const lineBreak = LineBreakOf(control_);
  const std::wstring pieceBreak = PieceBreakOf(control_);
  tail_ = OpenDisplayTail(written.view());
  const std::wstring wide = WithLineBreaks(ToWide(written), lineBreak);
  // The control shows the open end as the write's last characters, a line break or a U+FFFD,
  // together with a piece break that comes right before it.
  const size_t tailStart = wide.size() - WithLineBreaks(ToWide(Text(tail_)), lineBreak).size();
  std::wstring shown = InPieces(std::wstring_view(wide).substr(0, tailStart), column, pieceBreak);
  tailColumn_ = column;
  const size_t bodySize = shown.size();
  shown += InPieces(std::wstring_view(wide).substr(tailStart), column, pieceBreak);
  tailShown_ = static_cast<LONG>(shown.size() - bodySize);
  endColumn_ = column;
  return shown;
}

void LogBox::EmptyFromTheEnd() {
  // Wine's rich edit control deletes in time that grows with the square of the rows it removes
  // at once (each removed piece updates the position of everything after it): emptying a box
  // that held a line of 2 MiB took over three minutes. Taken off the end a slice at a time,
  // little comes after what goes.
  constexpr LONG kSlice = 16384;
  for (LONG length = Length(); length > kSlice; length = Length()) {
    SendMessageW(window_, EM_SETSEL, length - kSlice, length);
    SendMessageW(window_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
  }
}

void LogBox::Write(const Text& text) {
  const std::wstring wide = Shown(text, 0);
  const PausedDrawing paused(window_);
  if (control_ == LogControl::PlainEdit) {
    SetWindowTextW(window_, wide.c_str());
  } else {
    EmptyFromTheEnd();
    // Streamed in as plain text, which is never read as RTF.
    StreamSource source{wide.data(), wide.size() * sizeof(wchar_t)};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, ReadStream};
    SendMessageW(window_, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
  }
  EndProgramWrite();
}

void LogBox::Append(const Text& line) {
  const PausedDrawing paused(window_);
  // After the user's own change the old end stays as it is shown, and only the line this write
  // adds to is counted for its pieces, from its end as the user left it. An empty line changes
  // nothing, and must not let a later append take back what the user wrote there.
  if (SendMessageW(window_, EM_GETMODIFY, 0, 0) != 0) {
    tail_.clear();
    tailShown_ = tailColumn_ = endColumn_ = 0;
  }
  if (line.empty()) {
    EndProgramWrite();
    return;
  }
  // The open end of the last write is shown as a line break or a U+FFFD; it is taken back and
  // written again together with the line, so that the pair decodes as the concatenation would.
  const bool join = !tail_.empty();
  const LONG taken = join ? tailShown_ : 0;
  const std::wstring wide = join ? Shown(Text(tail_) + line, tailColumn_) : Shown(line, endColumn_);
  ReplaceEnd(taken, wide);
  EndProgramWrite();
}

void LogBox::EndProgramWrite() {
  // Nothing of a program write can be undone, and the stack cannot grow with the log; the
  // modification flag tells the next append whether the user has changed the box since.
  SendMessageW(window_, EM_EMPTYUNDOBUFFER, 0, 0);
  SendMessageW(window_, EM_SETMODIFY, FALSE, 0);
  SendMessageW(window_, EM_SETSEL, 0, 0);
  SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
}

}  // namespace quorvane::win32
