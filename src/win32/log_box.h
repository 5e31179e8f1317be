// The multi-line log box 编辑框1 as a child control: the user may type into it, and the program
// replaces its whole text or adds to its end. Long lines wrap at the box's width; Enter inserts
// a line break; Ctrl+A selects everything; there is no length limit.
//
// On Scintilla's editing component the box is a ScintillaLogBox, and everything below about
// pieces and edit controls does not apply. A hostile page makes lines of megabytes, and Wine's
// edit controls lay a line out in time that grows with the square of its length (a line of 2 MiB
// took half an hour). On them a line the program writes shows in pieces (win32/log_pieces.h): its
// first kLogPieceLength characters, then pieces about a row wide, each on rows of its own. The
// pieces are for the eye only: Read(), the window text other programs and screen readers get, and
// every way of copying or cutting give the text as it was written.
//
// Wine's edit controls spend their time per insertion, not per character, so the lines a
// handler appends are held back and go in together: when anything comes to the control (a
// paint, a key, a reader), on Read() and Write(), and, while a handler keeps appending, once
// kMostHeldBytes have gathered or kLongestHold has passed, when the box also keeps the window
// alive so that the log visibly fills.
//
// The log's frame lines are rules of 84 "=", and a rule that wraps makes the log hard to read:
// the box takes the font it is given at the largest size at which such a rule fits one line.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

#include "text/text.h"
#include "win32/handles.h"
#include "win32/log_pieces.h"
#include "win32/scintilla_log_box.h"

namespace quorvane::win32 {

// The length of the rules the workflows frame the log with.
inline constexpr int kLogRuleLength = 84;

// The control behind the box. The window uses Scintilla's editing component
// (win32/scintilla_log_box.h), which shows every line whole, with none of the pieces below, and
// takes a line of 2 MiB in a fraction of the time Wine's plain edit control takes
// (bench/win32/log_box_timing.cpp). The edit controls are kept so that the timing program and
// the tests can compare: with the appended lines put in together, the plain edit control holds a
// log line for some 0.1 KiB where the rich edit control keeps some 13 KiB for every line it
// holds however it is fed.
enum class LogControl { RichEdit, PlainEdit, Scintilla };

class LogBox {
 public:
  // The box as a child of `parent`, placed at `place` (client pixels of the parent), on the
  // plain edit control where Scintilla's cannot be made; nullptr when the system refuses the
  // control.
  static std::unique_ptr<LogBox> Create(HWND parent, int controlId, const RECT& place,
                                        LogControl control = LogControl::Scintilla);
  // Destroys the control, unless its parent has already done so.
  ~LogBox();
  LogBox(const LogBox&) = delete;
  LogBox& operator=(const LogBox&) = delete;

  HWND hwnd() const { return scintilla_ ? scintilla_->hwnd() : window_; }
  LogControl control() const { return control_; }

  // The system's font for the box; the box shows it, or a smaller copy of it (not below 10
  // pixels) where a rule would not fit the box's width, narrowed at 10 pixels where the control
  // can show a narrowed font: the rich edit control and Scintilla cannot, and there a rule that
  // is too wide even then wraps. The caller keeps `font` alive.
  void SetFont(HFONT font);
  // The font the box shows now: the system's or a fitted copy of it.
  HFONT font() const {
    if (scintilla_) return scintilla_->font();
    return fittedFont_ ? fittedFont_.get() : systemFont_;
  }
  // What a screen reader announces for the box, rather than its window text, which is the log.
  void SetAccessibleName(std::wstring name) {
    if (scintilla_) scintilla_->SetAccessibleName(name);
    accessibleName_ = std::move(name);
  }

  // Moves the box (parent client pixels) and fits the font to the new width.
  void Place(const RECT& place);

  // The whole content as code-page-936 text, every line break as CR LF; empty for an empty
  // box. A character code page 936 cannot hold reads as "?". The breaks between the pieces of
  // a long line are not part of the text.
  Text Read() const;
  // The lines held back go into the control now.
  void Flush();

  // The most bytes held back before they go in, whatever the time: 200,000 logged segments
  // took 23 to 28 s in insertions of 1 MiB, 31 to 38 s in insertions of 256 KiB, and the
  // window answered within 1.8 s throughout (bench/win32/query_log_timing.cpp).
  static constexpr size_t kMostHeldBytes = 1024 * 1024;
  // The slices a longer line goes in as, the window kept alive between them: a title of
  // 2,000,000 characters held the window 4.2 to 4.8 s in one insertion, and leaves it unanswered
  // for at most 0.5 to 0.8 s in slices of this size, for about a tenth more time in all
  // (bench/win32/query_log_timing.cpp).
  static constexpr size_t kLongLineSlice = 256 * 1024;

  // Replaces everything: CR LF, a lone CR and a lone LF each become one line break. The user's
  // undo history goes with the old text. Afterwards the box shows its first line with the caret
  // at the start.
  void Write(const Text& text);

  // The same content as Write(Read() + line), at a cost that depends on the line only: it goes
  // in at the end without touching the rest, held back with the other lines of the handler. A
  // program write that ended in a CR or in a lead byte without its trail byte, which the box cannot
  // show as such, joins the bytes this line starts with, unless the user has changed the box since.
  // Once in, the box shows its first line with the caret at the start; nothing of a program write
  // can be undone.
  void Append(const Text& line);

 private:
  LogBox(HWND window, LogControl control);
  explicit LogBox(std::unique_ptr<ScintillaLogBox> box);
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);

  // The longest a held-back line waits while a handler keeps appending, unless putting the lines
  // in takes long.
  static constexpr std::chrono::milliseconds kLongestHold{100};

  // While one lives, the box's own messages reach the control as they are, unread by the
  // subclass.
  class RawAccess {
   public:
    explicit RawAccess(const LogBox& box) : box_(box) { ++box_.raw_; }
    ~RawAccess() { --box_.raw_; }
    RawAccess(const RawAccess&) = delete;
    RawAccess& operator=(const RawAccess&) = delete;

   private:
    const LogBox& box_;
  };

  // What the control holds, piece breaks included, in its own line breaks.
  std::wstring ShownText() const;
  // The text as it was written, line breaks as CR LF: what every reader of the box gets.
  std::wstring WrittenText() const;
  // The selection as it was written, line breaks as CR LF.
  std::wstring SelectedText() const;
  bool HasSelection() const;
  // WM_GETTEXT's answer: the written text into a buffer of `capacity` characters.
  LRESULT AnswerGetText(WPARAM capacity, LPARAM buffer) const;
  // The selection as it was written onto the clipboard, and for Cut() then out of the box.
  void Copy();
  void Cut();
  // Replaces the last `shown` characters with `wide` (already as the control shows it), as one
  // program write that cannot be undone.
  void ReplaceEnd(LONG shown, const std::wstring& wide);
  // What the control holds from `from` to `to` (as the selection counts), cut short at its end,
  // read without copying the rest.
  std::wstring TextRange(LONG from, LONG to) const;
  // Moves the selection out of the inside of a piece break before the user's edit, so that the
  // edit takes the break whole or not at all; `deleteKey` is VK_BACK, VK_DELETE or 0.
  void KeepOutOfPieceBreaks(WPARAM deleteKey);
  // The plain edit control's Ctrl+Delete takes the rest of the caret's row: where the row ends a
  // piece, it is made to take the piece's rest but not the break.
  void KeepRowDeletionOutOfPieceBreak();
  // Pastes the clipboard's text as plain text that can be undone.
  void Paste();
  LONG Length() const;
  // Takes all but the first few thousand characters off the rich edit control.
  void EmptyFromTheEnd();
  // What the control shows for a program write that continues a line standing at `column`, with
  // the write's open end noted for the next append.
  std::wstring Shown(const Text& written, PieceColumn column);
  void EndProgramWrite();
  // After a change the box did not make, its old end stays as the control shows it: the next
  // append neither takes it back nor counts its pieces from it.
  void ForgetOpenEnd();
  // Holds back a line, or a slice of one, and puts what is held in once there is enough of it.
  void Hold(const Text& line);
  void FitFont();

  HWND window_;
  LogControl control_;
  HFONT systemFont_ = nullptr;
  UniqueFont fittedFont_;
  // The open end of the last program write (a CR, a lead byte, or nothing), how many
  // characters the control shows for it, and where the shown line stands for its pieces before
  // it and after it.
  std::string tail_;
  LONG tailShown_ = 0;
  PieceColumn tailColumn_;
  PieceColumn endColumn_;
  std::wstring accessibleName_;
  // Whether the control may hold a character a piece break starts with. While it holds none, a
  // key needs no look at the text around the caret: no key the user types in a log of plain
  // lines reads the control's text. Always so for the rich edit control, which takes text in
  // more ways than the box follows (streams, drops).
  bool mayHoldPieceMarks_;
  // The appended lines not yet in the control, and when the first of them came.
  Text held_;
  std::chrono::steady_clock::time_point heldSince_;
  std::chrono::steady_clock::duration lastFlushTook_{};
  mutable int raw_ = 0;
  // The box on Scintilla, which does all of the above its own way; null on the edit controls.
  std::unique_ptr<ScintillaLogBox> scintilla_;
};

}  // namespace quorvane::win32
