// The log box on Scintilla's editing component. Scintilla keeps its text as bytes of the
// document's code page, here 936, the program's own: a program write goes in as the bytes it
// is, with no conversion, and a line of megabytes is laid out in well under a second under
// Wine, so it needs neither pieces nor slices. Its cost is elsewhere: every insertion updates
// the scroll bar (some 5 ms under Wine), so appends are held back and go in together, and a key
// typed into a line of megabytes lays the whole line out again (bench/win32/log_box_timing.cpp).
//
// What the box adds to the component: the program's line breaks made CR LF, program writes
// kept out of the user's undo history, the system font fitted so that a rule of kLogRuleLength
// "=" takes one row, its parent's edit-box colours, the whole text as the window text (UTF-16)
// and, for screen readers, an accessible object of the text role whose value is that text.
#pragma once

#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "text/text.h"
#include "win32/handles.h"

namespace quorvane::win32 {

class ScintillaLogBox {
 public:
  // The box as a child of `parent` at `place` (client pixels of the parent); nullptr when the
  // component's window class cannot be registered or the window cannot be made.
  static std::unique_ptr<ScintillaLogBox> Create(HWND parent, int controlId, const RECT& place);
  // Destroys the control, unless its parent has already done so.
  ~ScintillaLogBox();
  ScintillaLogBox(const ScintillaLogBox&) = delete;
  ScintillaLogBox& operator=(const ScintillaLogBox&) = delete;

  HWND hwnd() const { return window_; }

  // The system's font for the box, shown at the largest size not above its own at which a rule
  // fits the box's width, and not below 10 pixels (where a rule that is still too wide wraps).
  // The caller keeps `font` alive.
  void SetFont(HFONT font);
  // A font of the face and the pixel size the box shows.
  HFONT font() const { return fittedFont_ ? fittedFont_.get() : systemFont_; }
  // What a screen reader announces for the box; its value is the log.
  void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }
  // Moves the box (parent client pixels) and fits the font to the new width.
  void Place(const RECT& place);

  // The whole content, every line break as CR LF; the bytes written come back as they were.
  Text Read() const;
  // The lines held back go into the control now.
  void Flush();
  // Replaces everything; the user's undo history goes with the old text. Afterwards the box
  // shows its first line with the caret at the start.
  void Write(const Text& text);
  // The same content as Write(Read() + line), held back with the other lines of the handler. A
  // program write that ended in a CR joins an LF this line starts with, unless the user has
  // changed the box since. Nothing of a program write can be undone.
  void Append(const Text& line);

  // The most bytes held back before they go in, whatever the time.
  static constexpr size_t kMostHeldBytes = 1024 * 1024;

 private:
  explicit ScintillaLogBox(HWND window);
  static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR id, DWORD_PTR self);

  // The longest a held-back line waits while a handler keeps appending.
  static constexpr std::chrono::milliseconds kLongestHold{100};

  LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendMessageW(window_, message, wParam, lParam);
  }
  // Puts `bytes` at the end as a program write, taking an LF they start with as the end of a CR
  // the last program write left open.
  void AppendProgramBytes(std::string_view bytes);
  void EndProgramWrite();
  void KeepScrollBarShown();
  // Font, colours and character set of the default style, copied to every style.
  void Restyle();
  int FittedPixels(int systemPixels, int width);
  LRESULT AnswerGetText(WPARAM capacity, LPARAM buffer) const;
  // Passes on a message that may copy the selection, and puts what the component copied right.
  LRESULT CopyAsWindowText(UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_;
  HFONT systemFont_ = nullptr;
  UniqueFont fittedFont_;
  std::wstring accessibleName_;
  Text held_;
  std::chrono::steady_clock::time_point heldSince_;
  bool showingScrollBar_ = false;
};

}  // namespace quorvane::win32
