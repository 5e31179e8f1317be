#include "win32/scintilla_log_box.h"

#include <Scintilla.h>
#include <commctrl.h>

#include <algorithm>
#include <string>

#include "text/services.h"
#include "win32/clipboard_text.h"
#include "win32/fitted_font.h"
#include "win32/log_box.h"
#include "win32/named_accessible.h"
#include "win32/wide_text.h"

namespace quorvane::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kCodePage = 936;

// The component's window class, registered once for the process: the library is linked
// statically, so nothing registers it when it loads.
bool ClassRegistered() {
  static const bool registered = Scintilla_RegisterClasses(GetModuleHandleW(nullptr)) != 0;
  return registered;
}

// `bytes` with every line break (CR LF, a lone CR, a lone LF) as CR LF; with `keepFinalCr`, a
// CR that ends them stays as it is, since the bytes that follow may start with its LF. Code
// page 936's second bytes are never CR or LF, so bytes can be looked at one by one. A 0 byte
// becomes a space.
std::string WithCrLf(std::string_view bytes, bool keepFinalCr) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 32 + 2);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      if (i + 1 == bytes.size() && keepFinalCr) {
        out += '\r';
      } else {
        out += "\r\n";
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      }
    } else if (c == '\n') {
      out += "\r\n";
    } else if (c == '\0') {
      // A Text ends at a 0 byte, and would lose what follows; the program writes none, so one
      // here came from elsewhere. It reads as the space the component copies it as.
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// The pixel height of the font's em, which the size the component takes stands for.
int EmPixels(HFONT font) {
  WindowDc screen(nullptr);
  SelectedObject selected(screen.get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.get(), &metrics);
  return metrics.tmHeight - metrics.tmInternalLeading;
}

}  // namespace

std::unique_ptr<ScintillaLogBox> ScintillaLogBox::Create(HWND parent, int controlId,
                                                         const RECT& place) {
  if (!ClassRegistered()) return nullptr;
  // The edit-control styles say what the box is to those who read a window's style; the
  // component itself goes by its own settings below.
  const DWORD style =
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_WANTRETURN;
  HWND window = CreateWindowExW(WS_EX_CLIENTEDGE, L"Scintilla", L"", style, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)),
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) return nullptr;
  std::unique_ptr<ScintillaLogBox> box(new ScintillaLogBox(window));
  if (SetWindowSubclass(window, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(box.get())) ==
      FALSE) {
    return nullptr;
  }
  return box;
}

ScintillaLogBox::ScintillaLogBox(HWND window) : window_(window) {
  // The program's own text is code-page-936 bytes, so they go in and come out unconverted.
  Send(SCI_SETCODEPAGE, kCodePage);
  Send(SCI_SETEOLMODE, SC_EOL_CRLF);
  Send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  Send(SCI_SETHSCROLLBAR, FALSE);
  // Scrolling may go past the last line, a page further, as a log that grows is read.
  Send(SCI_SETENDATLASTLINE, FALSE);
  const auto margins = static_cast<int>(Send(SCI_GETMARGINS));
  for (int margin = 0; margin < margins; ++margin)
    Send(SCI_SETMARGINWIDTHN, static_cast<WPARAM>(margin), 0);
  Send(SCI_SETMARGINLEFT, 0, 0);
  Send(SCI_SETMARGINRIGHT, 0, 0);
  // No one listens for the component's change notifications.
  Send(SCI_SETMODEVENTMASK, 0);
  // Keys of a code editor that an edit box does not have: each would change the log in a way
  // its user does not expect from a log box (a line cut, duplicated, swapped or recased, text
  // typed over) or zoom the font so that the rule no longer fits a row. Unbound, they do
  // nothing, and the control character their key makes is not typed either (Subclass).
  constexpr struct {
    int key;
    int modifiers;
  } kEditorKeys[] = {
      {'D', SCMOD_CTRL},
      {'L', SCMOD_CTRL},
      {'L', SCMOD_CTRL | SCMOD_SHIFT},
      {'T', SCMOD_CTRL},
      {'T', SCMOD_CTRL | SCMOD_SHIFT},
      {'U', SCMOD_CTRL},
      {'U', SCMOD_CTRL | SCMOD_SHIFT},
      {SCK_INSERT, SCMOD_NORM},
      {SCK_ADD, SCMOD_CTRL},
      {SCK_SUBTRACT, SCMOD_CTRL},
      {SCK_DIVIDE, SCMOD_CTRL},
  };
  for (const auto& key : kEditorKeys)
    Send(SCI_CLEARCMDKEY, static_cast<WPARAM>(key.key + (key.modifiers << 16)));
  Restyle();
}

ScintillaLogBox::~ScintillaLogBox() {
  if (window_ == nullptr) return;
  RemoveWindowSubclass(window_, Subclass, kSubclassId);
  DestroyWindow(window_);
}

LRESULT CALLBACK ScintillaLogBox::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR, DWORD_PTR self) {
  auto* box = reinterpret_cast<ScintillaLogBox*>(self);
  // Whatever comes to the control, a paint, a key or another program reading it, finds the
  // lines held back already in it. (Flush empties what is held before it sends anything.)
  if (message != WM_DESTROY && message != WM_NCDESTROY) box->Flush();
  switch (message) {
    // The window text is the log as Read() gives it, as UTF-16, in one piece: the component's
    // own answer keeps a line break as the document holds it.
    case WM_GETTEXT:
      return box->AnswerGetText(wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(ToWide(box->Read()).size());
    // The component answers no screen reader; the box's object has the text role, its name
    // and the log as its value.
    case WM_GETOBJECT: {
      const LRESULT answer = AnswerAccessibleObject(window, wParam, lParam, box->accessibleName_,
                                                    AccessibleValue::WindowText);
      if (answer != 0) return answer;
      break;
    }
    // A control character that comes without a key the component acts on (Ctrl+B, Ctrl+D,
    // or sent alone) is typed by the component as a byte, which the log would keep; an edit
    // control ignores it. Tab and the line breaks are text.
    case WM_CHAR:
    case WM_UNICHAR:
    case WM_IME_CHAR:
      if (wParam < 0x20 && wParam != '\t' && wParam != '\r' && wParam != '\n') return 0;
      // Code page 936 has no character outside the BMP, and the component types each half of
      // one as "?" (the second half alone, with a 0 byte before it); it is typed as one "?".
      if (message == WM_UNICHAR ? wParam > 0xFFFF : (wParam >= 0xDC00 && wParam <= 0xDFFF))
        return DefSubclassProc(window, message, '?', lParam);
      // The component leaves WM_IME_CHAR to the system, which here posts its two bytes as two
      // characters; it is a typed character, as an edit control takes it.
      if (message == WM_IME_CHAR) return DefSubclassProc(window, WM_CHAR, wParam, lParam);
      break;
    // Control with the wheel zooms the component's font, and the rule would no longer fit a
    // row: the wheel scrolls, as it does without Control.
    case WM_MOUSEWHEEL:
      return DefSubclassProc(window, message, wParam & ~static_cast<WPARAM>(MK_CONTROL), lParam);
    // Every way the user or another program copies or cuts the selection.
    case WM_COPY:
    case WM_CUT:
    case SCI_COPY:
    case SCI_CUT:
    // The context menu's commands, which come after its menu has closed.
    case WM_COMMAND:
      return box->CopyAsWindowText(message, wParam, lParam);
    case WM_KEYDOWN:
      if (wParam == 'C' || wParam == 'X' || wParam == VK_INSERT || wParam == VK_DELETE)
        return box->CopyAsWindowText(message, wParam, lParam);
      break;
    // The edit control's undo message, which the component knows only as WM_UNDO.
    case EM_UNDO:
      return DefSubclassProc(window, WM_UNDO, 0, 0);
    case WM_SYSCOLORCHANGE: {
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      box->Restyle();
      return result;
    }
    case WM_SIZE:
    case WM_PAINT: {
      const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
      box->KeepScrollBarShown();
      return result;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(window, Subclass, kSubclassId);
      box->window_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(window, message, wParam, lParam);
}

void ScintillaLogBox::KeepScrollBarShown() {
  // The component hides its vertical scroll bar when the text takes one row, which it does in
  // its own calls to the system while it paints or takes a new size, not through a message. The
  // box shows it again, greyed out, as the edit controls keep theirs. Its range and page stay as
  // the component set them: changed, the component would set them again, hiding the bar, at the
  // paint that showing it causes, and so on for ever.
  if (window_ == nullptr || showingScrollBar_ ||
      (GetWindowLongPtrW(window_, GWL_STYLE) & WS_VSCROLL) != 0) {
    return;
  }
  showingScrollBar_ = true;
  ShowScrollBar(window_, SB_VERT, TRUE);
  EnableScrollBar(window_, SB_VERT, ESB_DISABLE_BOTH);
  showingScrollBar_ = false;
}

void ScintillaLogBox::SetFont(HFONT font) {
  systemFont_ = font;
  Restyle();
}

void ScintillaLogBox::Place(const RECT& place) {
  MoveWindow(window_, place.left, place.top, place.right - place.left, place.bottom - place.top,
             TRUE);
  Restyle();
}

int ScintillaLogBox::FittedPixels(int systemPixels, int width) {
  const UINT dpi = GetDpiForWindow(window_);
  // The component takes sizes in hundredths of a point at the window's resolution; rounded up,
  // so that it makes the font of exactly `pixels`.
  const auto setPixels = [&](int pixels) {
    const int hundredths = (pixels * 7200 + static_cast<int>(dpi) - 1) / static_cast<int>(dpi);
    Send(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, hundredths);
  };
  const std::string rule(kLogRuleLength, '=');
  // A line wraps once it is as wide as the text area, which is the client area, as the box has
  // no margins.
  const auto fits = [&] {
    return Send(SCI_TEXTWIDTH, STYLE_DEFAULT, reinterpret_cast<LPARAM>(rule.c_str())) < width;
  };
  int pixels = std::max(systemPixels, kSmallestLegiblePixels);
  setPixels(pixels);
  while (pixels > kSmallestLegiblePixels && !fits()) {
    --pixels;
    setPixels(pixels);
  }
  return pixels;
}

void ScintillaLogBox::Restyle() {
  if (window_ == nullptr) return;
  // Drawn through GDI, the component reads the document's bytes through the font's character
  // set, not through the document's code page: without GB2312 it draws them in the system's
  // ANSI code page.
  Send(SCI_STYLESETCHARACTERSET, STYLE_DEFAULT, SC_CHARSET_GB2312);
  if (systemFont_ != nullptr) {
    LOGFONTW description{};
    GetObjectW(systemFont_, sizeof description, &description);
    const std::string face = Utf8FromWide(description.lfFaceName);
    Send(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(face.c_str()));
    RECT client{};
    GetClientRect(window_, &client);
    const int systemPixels = EmPixels(systemFont_);
    const int pixels = FittedPixels(systemPixels, client.right - client.left);
    UniqueFont fitted;
    if (pixels != systemPixels) {
      description.lfHeight = -pixels;
      description.lfWidth = 0;
      fitted.Reset(CreateFontIndirectW(&description));
    }
    fittedFont_ = std::move(fitted);
  }
  // The colours the parent gives its edit boxes, as an edit control asks for them.
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  COLORREF background = GetSysColor(COLOR_WINDOW);
  if (HWND parent = GetParent(window_); parent != nullptr) {
    const UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    if (dc) {
      SetTextColor(dc.get(), text);
      SetBkColor(dc.get(), background);
      if (SendMessageW(parent, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc.get()),
                       reinterpret_cast<LPARAM>(window_)) != 0) {
        text = GetTextColor(dc.get());
        background = GetBkColor(dc.get());
      }
    }
  }
  Send(SCI_STYLESETFORE, STYLE_DEFAULT, text);
  Send(SCI_STYLESETBACK, STYLE_DEFAULT, background);
  Send(SCI_SETCARETFORE, text);
  Send(SCI_SETSELFORE, TRUE, GetSysColor(COLOR_HIGHLIGHTTEXT));
  Send(SCI_SETSELBACK, TRUE, GetSysColor(COLOR_HIGHLIGHT));
  // The text is drawn in style 0: every style takes the default's settings.
  Send(SCI_STYLECLEARALL);
}

Text ScintillaLogBox::Read() const {
  // The lines held back belong to the text; a reader must find them in it.
  const_cast<ScintillaLogBox*>(this)->Flush();
  const auto length = static_cast<size_t>(Send(SCI_GETLENGTH));
  if (length == 0) return Text();
  // The document's own bytes, gathered in place, without a copy through a message.
  const auto* bytes = reinterpret_cast<const char*>(Send(SCI_GETCHARACTERPOINTER));
  if (bytes == nullptr) return Text();
  return Text(WithCrLf(std::string_view(bytes, length), false));
}

LRESULT ScintillaLogBox::AnswerGetText(WPARAM capacity, LPARAM buffer) const {
  if (capacity == 0 || buffer == 0) return 0;
  const std::wstring text = ToWide(Read());
  const size_t count = std::min<size_t>(text.size(), capacity - 1);
  auto* out = reinterpret_cast<wchar_t*>(buffer);
  std::copy_n(text.data(), count, out);
  out[count] = L'\0';
  return static_cast<LRESULT>(count);
}

LRESULT ScintillaLogBox::CopyAsWindowText(UINT message, WPARAM wParam, LPARAM lParam) {
  if (Send(SCI_GETSELECTIONEMPTY) != 0) return DefSubclassProc(window_, message, wParam, lParam);
  // The component converts what it copies from code page 936 through the system, which takes a
  // lead byte without its trail together with the CR after it, so the line break is lost, and
  // it leaves a CR the last write left open as it is. The clipboard gets the selection as the
  // window text gives it instead.
  const auto length = static_cast<size_t>(Send(SCI_GETSELTEXT));
  std::string selected(length + 1, '\0');
  Send(SCI_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected.data()));
  selected.resize(length);
  const DWORD clipboardBefore = GetClipboardSequenceNumber();
  const LRESULT result = DefSubclassProc(window_, message, wParam, lParam);
  if (window_ != nullptr && GetClipboardSequenceNumber() != clipboardBefore &&
      GetClipboardOwner() == window_) {
    SetClipboardText(window_, ToWide(Text(WithCrLf(selected, false))));
  }
  return result;
}

void ScintillaLogBox::Write(const Text& text) {
  // What was held back is replaced with the rest.
  held_ = Text();
  Send(SCI_SETUNDOCOLLECTION, FALSE);
  Send(SCI_CLEARALL);
  AppendProgramBytes(text.view());
  EndProgramWrite();
}

void ScintillaLogBox::Append(const Text& line) {
  if (line.empty()) {
    // Nothing changes, and what the user did since the last write still ends its open CR.
    Flush();
    Send(SCI_SETEMPTYSELECTION, 0);
    Send(SCI_SETFIRSTVISIBLELINE, 0);
    return;
  }
  const auto now = std::chrono::steady_clock::now();
  if (held_.empty()) {
    heldSince_ = now;
    // The paint this asks for puts the lines in, once the handler returns or the window is
    // kept alive.
    if (IsWindowVisible(window_)) InvalidateRect(window_, nullptr, FALSE);
  }
  held_ += line;
  // Every insertion redraws the scroll bar, the most of its cost under Wine; one insertion per
  // batch, and past kMostHeldBytes or kLongestHold the batch goes in with the window kept alive,
  // so that the log visibly fills.
  if (held_.view().size() >= kMostHeldBytes || now - heldSince_ >= kLongestHold) {
    Flush();
    KeepWindowAlive();
  }
}

void ScintillaLogBox::Flush() {
  if (held_.empty()) return;
  const Text lines = std::move(held_);
  held_ = Text();
  AppendProgramBytes(lines.view());
  EndProgramWrite();
}

void ScintillaLogBox::AppendProgramBytes(std::string_view bytes) {
  if (bytes.empty()) return;
  Send(SCI_SETUNDOCOLLECTION, FALSE);
  // A CR the last program write ended with is either the start of CR LF, when these bytes start
  // with the LF, or a line break of its own. After the user's change it is always the latter.
  const auto length = static_cast<Sci_Position>(Send(SCI_GETLENGTH));
  const bool openCr = length > 0 && Send(SCI_GETCHARAT, static_cast<WPARAM>(length - 1)) == '\r' &&
                      Send(SCI_GETMODIFY) == 0;
  std::string added;
  if (openCr) {
    added = "\n";
    if (bytes.front() == '\n') bytes.remove_prefix(1);
  }
  added += WithCrLf(bytes, true);
  Send(SCI_APPENDTEXT, added.size(), reinterpret_cast<LPARAM>(added.data()));
}

void ScintillaLogBox::EndProgramWrite() {
  // Nothing of a program write can be undone, and the history cannot grow with the log; the
  // user's own edits are recorded again. The save point tells the next append whether the user
  // has changed the box since.
  Send(SCI_EMPTYUNDOBUFFER);
  Send(SCI_SETUNDOCOLLECTION, TRUE);
  Send(SCI_SETSAVEPOINT);
  Send(SCI_SETEMPTYSELECTION, 0);
  Send(SCI_SETFIRSTVISIBLELINE, 0);
  KeepScrollBarShown();
}

}  // namespace quorvane::win32
