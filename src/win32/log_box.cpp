#include "win32/log_box.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/encoding.h"
#include "text/services.h"
#include "win32/clipboard_text.h"
#include "win32/fitted_font.h"
#include "win32/log_pieces.h"
#include "win32/named_accessible.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The rich edit control keeps one CR per paragraph break; the plain edit control keeps CR LF.
const wchar_t* LineBreakOf(LogControl control) {
  return control == LogControl::RichEdit ? L"\r" : L"\r\n";
}

std::wstring PieceBreakFor(LogControl control) { return PieceBreakOf(LineBreakOf(control)); }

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

// Whether the edit controls change their text for `character` when it comes as a character: a
// printable one, or Backspace, Tab, CR or LF, which they act on however the character came (an
// input method, another program, a key). Ctrl+Z's undo and the clipboard's characters are not
// among them.
bool EditsText(WPARAM character) {
  return (character >= L' ' && character != UNICODE_NOCHAR) || character == L'\b' ||
         character == L'\t' || character == L'\r' || character == L'\n';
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
  if (control == LogControl::Scintilla) {
    if (std::unique_ptr<ScintillaLogBox> box = ScintillaLogBox::Create(parent, controlId, place))
      return std::unique_ptr<LogBox>(new LogBox(std::move(box)));
    // A window without its log would be no use; the plain edit control shows the same log,
    // only slower with lines of megabytes.
    control = LogControl::PlainEdit;
  }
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

LogBox::LogBox(HWND window, LogControl control)
    : window_(window), control_(control), mayHoldPieceMarks_(control == LogControl::RichEdit) {}

LogBox::LogBox(std::unique_ptr<ScintillaLogBox> box)
    : window_(nullptr),
      control_(LogControl::Scintilla),
      mayHoldPieceMarks_(false),
      scintilla_(std::move(box)) {}

LogBox::~LogBox() {
  if (window_ == nullptr) return;
  RemoveWindowSubclass(window_, Subclass, kSubclassId);
  DestroyWindow(window_);
}

LRESULT CALLBACK LogBox::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
  auto* box = reinterpret_cast<LogBox*>(self);
  // The box's own calls reach the control as they are.
  if (box->raw_ > 0) return DefSubclassProc(window, message, wParam, lParam);
  // Whatever comes to the control, a paint, a key or another program reading it, finds the
  // lines held back already in it.
  if (message != WM_DESTROY && message != WM_NCDESTROY) box->Flush();
  const bool rich = box->control_ == LogControl::RichEdit;
  const bool control = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  // Text that others put in, or the user types, may hold the characters a piece break starts
  // with; an input method's text is not seen before it goes in.
  switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_UNICHAR:
      if (wParam == 0x2060 || wParam == 0x200B) box->mayHoldPieceMarks_ = true;
      break;
    case WM_IME_COMPOSITION:
      box->mayHoldPieceMarks_ = true;
      break;
    case WM_SETTEXT:
    case EM_REPLACESEL:
      if (lParam != 0 && HasPieceMarkCharacter(reinterpret_cast<const wchar_t*>(lParam)))
        box->mayHoldPieceMarks_ = true;
      // A new whole text clears the change flag the next append goes by, and the end the box
      // would take back is then the end of someone else's text.
      if (message == WM_SETTEXT) box->ForgetOpenEnd();
      break;
    // Another buffer for the control, with a text the box has not seen.
    case EM_SETHANDLE:
      box->mayHoldPieceMarks_ = true;
      box->ForgetOpenEnd();
      break;
    default:
      break;
  }
  switch (message) {
    case WM_KEYDOWN:
      // Users expect Ctrl+A to select all; the plain edit control does not do it by itself.
      if (wParam == 'A' && control) {
        SendMessageW(window, EM_SETSEL, 0, -1);
        return 0;
      }
      // The clipboard keys go through the box's own copy, cut and paste, which the controls
      // would otherwise do themselves without a message the box could take.
      if ((wParam == 'C' && control) || (wParam == VK_INSERT && control && !shift)) {
        box->Copy();
        return 0;
      }
      if ((wParam == 'X' && control) ||
          (wParam == VK_DELETE && shift && !control && box->HasSelection())) {
        box->Cut();
        return 0;
      }
      if ((wParam == 'V' && control) || (wParam == VK_INSERT && shift && !control)) {
        box->Paste();
        return 0;
      }
      // Shift+Enter would make the rich edit control's soft break, which reads back as a
      // space or a U+000B rather than the line break the user sees; the character it sends
      // makes an ordinary one instead.
      if (rich && wParam == VK_RETURN && shift) return 0;
      if (wParam == VK_BACK || wParam == VK_DELETE) {
        // Without a selection the plain edit control's Shift+Delete takes the character before
        // the caret, as Backspace does, and must be kept out of a break the same way.
        const bool backward = wParam == VK_BACK || (shift && !control && !rich);
        box->KeepOutOfPieceBreaks(backward ? VK_BACK : VK_DELETE);
        // Where that selected a break for the key to take, Shift+Delete would cut it to the
        // clipboard; it goes without a copy, as the character the key takes elsewhere does.
        if (wParam == VK_DELETE && shift && !control && box->HasSelection()) {
          SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
          return 0;
        }
        if (wParam == VK_DELETE && control && !shift && !rich)
          box->KeepRowDeletionOutOfPieceBreak();
      } else if (wParam == VK_RETURN) {
        box->KeepOutOfPieceBreaks(0);
      }
      break;
    case WM_CHAR:
      // The characters Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X make: their keys have done their work,
      // and the plain edit control would copy, paste or cut a second time.
      if (wParam == 0x01 || wParam == 0x03 || wParam == 0x16 || wParam == 0x18) return 0;
      // Its key, if there was one, has kept the selection out of a break already; a character
      // that came without one must be kept out as well.
      if (EditsText(wParam)) box->KeepOutOfPieceBreaks(wParam == L'\b' ? VK_BACK : 0);
      if (rich && wParam == L'\r' && shift) {
        SendMessageW(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r"));
        return 0;
      }
      break;
    // The edit controls put what an input method composes in place of the selection
    // themselves, as it is composed and when it is committed.
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_CHAR:
      box->KeepOutOfPieceBreaks(message == WM_IME_CHAR && wParam == L'\b' ? VK_BACK : 0);
      break;
    // A character another program sends as UTF-32, which the control types in itself.
    case WM_UNICHAR:
      if (EditsText(wParam)) box->KeepOutOfPieceBreaks(wParam == L'\b' ? VK_BACK : 0);
      break;
    case WM_COPY:
      box->Copy();
      return 0;
    case WM_CUT:
      box->Cut();
      return 0;
    case WM_PASTE:
      box->Paste();
      return 0;
    // Another program's edits, as the user's.
    case WM_CLEAR:
    case EM_REPLACESEL:
      box->KeepOutOfPieceBreaks(0);
      break;
    case WM_CONTEXTMENU: {
      // The menu's commands may copy without a message the box sees: whatever the menu put on
      // the clipboard becomes the selection as it was written.
      const std::wstring selected = box->SelectedText();
      const DWORD before = GetClipboardSequenceNumber();
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      if (GetClipboardSequenceNumber() != before && !selected.empty())
        SetClipboardText(window, selected);
      // The menu pastes without a message the box sees either.
      if (HasPieceMarkCharacter(ClipboardText(window))) box->mayHoldPieceMarks_ = true;
      return result;
    }
    case WM_GETTEXT:
      return box->AnswerGetText(wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(box->WrittenText().size());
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
  if (scintilla_) return scintilla_->SetFont(font);
  systemFont_ = font;
  FitFont();
}

void LogBox::Place(const RECT& place) {
  if (scintilla_) return scintilla_->Place(place);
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
  const RawAccess raw(*this);
  if (control_ == LogControl::PlainEdit) return GetWindowTextLengthW(window_);
  // Characters as the selection counts them: one per paragraph break.
  GETTEXTLENGTHEX how{GTL_NUMCHARS | GTL_PRECISE, 1200};
  return static_cast<LONG>(
      SendMessageW(window_, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&how), 0));
}

std::wstring LogBox::ShownText() const {
  const LONG length = Length();
  if (length <= 0) return {};
  const RawAccess raw(*this);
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
  return wide;
}

// What the user typed or pasted may hold any kind of line break.
std::wstring LogBox::WrittenText() const {
  return WithLineBreaks(WithoutPieceBreaks(ShownText(), PieceBreakFor(control_)), L"\r\n");
}

std::wstring LogBox::SelectedText() const {
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  if (start >= end) return {};
  // Only the selection is read, with enough on either side to see a piece break it cuts through.
  const std::wstring pieceBreak = PieceBreakFor(control_);
  const LONG margin = static_cast<LONG>(pieceBreak.size());
  const LONG from = std::max<LONG>(0, static_cast<LONG>(start) - margin);
  const std::wstring around = TextRange(from, static_cast<LONG>(end) + margin);
  return WithLineBreaks(
      WithoutPieceBreaks(around, pieceBreak, static_cast<size_t>(static_cast<LONG>(start) - from),
                         static_cast<size_t>(static_cast<LONG>(end) - from)),
      L"\r\n");
}

bool LogBox::HasSelection() const {
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  return start != end;
}

LRESULT LogBox::AnswerGetText(WPARAM capacity, LPARAM buffer) const {
  if (capacity == 0 || buffer == 0) return 0;
  const std::wstring text = WrittenText();
  const size_t count = std::min<size_t>(text.size(), capacity - 1);
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  std::copy_n(text.data(), count, out);
  out[count] = L'\0';
  return static_cast<LRESULT>(count);
}

Text LogBox::Read() const {
  if (scintilla_) return scintilla_->Read();
  // The lines held back belong to the text; a reader must find them in it.
  const_cast<LogBox*>(this)->Flush();
  return FromWide(WrittenText());
}

void LogBox::Copy() {
  // An empty selection leaves the clipboard as it is, as the controls do.
  const std::wstring text = SelectedText();
  if (!text.empty()) SetClipboardText(window_, text);
}

void LogBox::Cut() {
  Copy();
  KeepOutOfPieceBreaks(0);
  // The rich edit control counts replacing nothing as a change, which would keep the next append
  // from joining the open end of the last.
  if (HasSelection()) SendMessageW(window_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L""));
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
  const RawAccess raw(*this);
  if (control_ == LogControl::PlainEdit) {
    // The multi-line edit control lends out its own buffer, to be read while it is locked: the
    // few characters around the caret for each key the user presses, or a selection, without a
    // copy of the whole log.
    const size_t length = static_cast<size_t>(std::max(0, GetWindowTextLengthW(window_)));
    const auto memory = reinterpret_cast<HLOCAL>(SendMessageW(window_, EM_GETHANDLE, 0, 0));
    const auto* chars =
        memory != nullptr ? static_cast<const wchar_t*>(LocalLock(memory)) : nullptr;
    if (chars == nullptr) {
      const std::wstring all = ShownText();
      if (from < 0 || static_cast<size_t>(from) >= all.size()) return {};
      return all.substr(static_cast<size_t>(from), static_cast<size_t>(to - from));
    }
    const size_t held = std::min(length, LocalSize(memory) / sizeof(wchar_t));
    std::wstring range;
    if (from >= 0 && from < to && static_cast<size_t>(from) < held)
      range.assign(chars + from,
                   std::min(held, static_cast<size_t>(to)) - static_cast<size_t>(from));
    LocalUnlock(memory);
    return range;
  }
  std::wstring range(static_cast<size_t>(to - from) + 1, L'\0');
  TEXTRANGEW how{{from, to}, range.data()};
  range.resize(static_cast<size_t>(
      SendMessageW(window_, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&how))));
  return range;
}

void LogBox::KeepOutOfPieceBreaks(WPARAM deleteKey) {
  if (!mayHoldPieceMarks_) return;
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  // Where the piece break that `at` is inside of starts, or -1. The user's caret may sit after
  // its first character or after both; a program's selection also between the CR and the LF of
  // the plain edit control's line break, where text put in would part them.
  const auto breakAround = [this](LONG at) -> LONG {
    const LONG from = std::max<LONG>(0, at - 3);
    const std::wstring around = TextRange(from, at + 2);
    const std::wstring_view before = std::wstring_view(around).substr(
        0, std::min<size_t>(around.size(), static_cast<size_t>(at - from)));
    const std::wstring_view after = std::wstring_view(around).substr(before.size());
    if (before.ends_with(L'\u2060') && after.starts_with(L'\u200B')) return at - 1;
    if (before.ends_with(L"\u2060\u200B")) return at - 2;
    if (before.ends_with(L"\u2060\u200B\r") && after.starts_with(L'\n')) return at - 3;
    return -1;
  };
  // Backspace and Delete take a break whole: the rows around it join and the text stays. Were
  // they to take only its line break, the pair left behind would make a line break the user then
  // brought up to it read as the rest of a piece break, and the text would lose it. A pair on its
  // own (another program's text) stays, and Delete takes the character after it.
  const std::wstring pieceBreak = PieceBreakFor(control_);
  const LONG breakLength = static_cast<LONG>(pieceBreak.size());
  const auto takeBreak = [&](LONG at) {
    if (TextRange(at, at + breakLength) == pieceBreak) {
      SendMessageW(window_, EM_SETSEL, at, at + breakLength);
    } else {
      SendMessageW(window_, EM_SETSEL, at + 2, at + 2);
    }
  };
  const LONG first = static_cast<LONG>(start), last = static_cast<LONG>(end);
  if (first == last && deleteKey == VK_DELETE) {
    LONG at = breakAround(first);
    if (at < 0 && TextRange(first, first + 2) == L"\u2060\u200B") at = first;
    if (at >= 0) takeBreak(at);
    return;
  }
  if (first == last && deleteKey == VK_BACK && first >= breakLength &&
      TextRange(first - breakLength, first) == pieceBreak) {
    takeBreak(first - breakLength);
    return;
  }
  // Elsewhere an end inside a break moves before it: Backspace then takes the character the
  // user sees before the caret, and typed text goes at the end of the piece.
  const LONG newFirst = breakAround(first);
  const LONG newLast = first == last ? newFirst : breakAround(last);
  if (newFirst < 0 && newLast < 0) return;
  LONG from = newFirst >= 0 ? newFirst : first, to = newLast >= 0 ? newLast : last;
  // A selection of nothing but the invisible pair is then empty, before the break, where Delete
  // would take the pair's first character: as at the end of the piece, it takes the break.
  if (deleteKey == VK_DELETE && from == to) {
    takeBreak(from);
  } else {
    SendMessageW(window_, EM_SETSEL, from, to);
  }
}

void LogBox::KeepRowDeletionOutOfPieceBreak() {
  if (!mayHoldPieceMarks_) return;
  DWORD start = 0, end = 0;
  SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
               reinterpret_cast<LPARAM>(&end));
  if (start != end) return;
  const LRESULT row = SendMessageW(window_, EM_LINEFROMCHAR, start, 0);
  const LRESULT rowStart = SendMessageW(window_, EM_LINEINDEX, static_cast<WPARAM>(row), 0);
  const LONG rowEnd = static_cast<LONG>(
      rowStart + SendMessageW(window_, EM_LINELENGTH, static_cast<WPARAM>(rowStart), 0));
  // Where the row ends a piece, the pair ends the row: the control would take the pair and leave
  // the line break after it, which reads as a line break in the text.
  const LONG pieceEnd = rowEnd - 2;
  if (static_cast<LONG>(start) >= pieceEnd || TextRange(pieceEnd, rowEnd) != L"\u2060\u200B")
    return;
  // With a selection the key takes just the selection.
  SendMessageW(window_, EM_SETSEL, start, pieceEnd);
}

void LogBox::Paste() {
  KeepOutOfPieceBreaks(0);
  // Wine's rich edit control in plain-text mode would replace the whole text with what it
  // pastes; the box puts the clipboard's text in place of the selection itself.
  const std::wstring text = ClipboardText(window_);
  if (HasPieceMarkCharacter(text)) mayHoldPieceMarks_ = true;
  if (!text.empty())
    ReplaceSelection(window_, control_, WithLineBreaks(text, LineBreakOf(control_)), true);
}

std::wstring LogBox::Shown(const Text& written, PieceColumn column) {
  const wchar_t* const lineBreak = LineBreakOf(control_);
  const std::wstring pieceBreak = PieceBreakFor(control_);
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
  if (scintilla_) return scintilla_->Write(text);
  // What was held back is replaced with the rest.
  held_ = Text();
  const RawAccess raw(*this);
  const std::wstring wide = Shown(text, PieceColumn{});
  mayHoldPieceMarks_ = control_ == LogControl::RichEdit || HasPieceMarkCharacter(wide);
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
  if (scintilla_) return scintilla_->Append(line);
  if (line.empty()) {
    Flush();
    const RawAccess raw(*this);
    // An empty line changes nothing, and must not let a later append take back what the user
    // wrote at the end.
    if (SendMessageW(window_, EM_GETMODIFY, 0, 0) != 0) ForgetOpenEnd();
    EndProgramWrite();
    return;
  }
  // A line of megabytes goes in as slices, each held as a line of its own would be: the window
  // is kept alive between their insertions rather than held for seconds by one, and what the box
  // shows is the same, as each write joins the next.
  std::string_view rest = line.view();
  while (rest.size() > kLongLineSlice) {
    Hold(Text(rest.substr(0, kLongLineSlice)));
    rest.remove_prefix(kLongLineSlice);
    Flush();
    KeepWindowAlive();
  }
  Hold(Text(rest));
}

void LogBox::Hold(const Text& line) {
  const auto now = std::chrono::steady_clock::now();
  if (held_.empty()) {
    heldSince_ = now;
    // The paint this asks for puts the lines in, once the handler returns or the window is
    // kept alive.
    if (IsWindowVisible(window_)) InvalidateRect(window_, nullptr, FALSE);
  }
  held_ += line;
  // Each insertion costs Wine's control time that grows with the log; holding the lines at least
  // four times as long as the last insertion took keeps that to a fifth of the handler's time.
  // Past kMostHeldBytes they go in anyway, so that no one insertion keeps the window from
  // painting for long.
  if (held_.view().size() >= kMostHeldBytes ||
      now - heldSince_ >=
          std::max<std::chrono::steady_clock::duration>(kLongestHold, 4 * lastFlushTook_)) {
    Flush();
    KeepWindowAlive();
  }
}

void LogBox::Flush() {
  if (scintilla_) return scintilla_->Flush();
  if (held_.empty()) return;
  const Text lines = std::move(held_);
  held_ = Text();
  const auto start = std::chrono::steady_clock::now();
  const RawAccess raw(*this);
  const PausedDrawing paused(window_);
  // After the user's own change the old end stays as it is shown, and only the line this write
  // adds to is counted for its pieces, from its end as the user left it.
  if (SendMessageW(window_, EM_GETMODIFY, 0, 0) != 0) ForgetOpenEnd();
  // The open end of the last write is shown as a line break or a U+FFFD; it is taken back and
  // written again together with the lines, so that the pair decodes as the concatenation would.
  const bool join = !tail_.empty();
  const LONG taken = join ? tailShown_ : 0;
  const std::wstring wide =
      join ? Shown(Text(tail_) + lines, tailColumn_) : Shown(lines, endColumn_);
  if (HasPieceMarkCharacter(wide)) mayHoldPieceMarks_ = true;
  ReplaceEnd(taken, wide);
  EndProgramWrite();
  lastFlushTook_ = std::chrono::steady_clock::now() - start;
}

void LogBox::ForgetOpenEnd() {
  tail_.clear();
  tailShown_ = 0;
  tailColumn_ = endColumn_ = PieceColumn{};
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
