// The text of the log box as its control holds it and as it was written. The box shows a long
// line in pieces, each ended by an invisible piece break; these functions put the breaks in and
// take them out again, so that every way of reading the box gives the text as it was written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::win32 {

// The most characters the box shows of a program's line before it starts a new row. Log lines
// stay far below it; Wine lays out a piece of this length in some tens of milliseconds.
inline constexpr int kLogPieceLength = 8192;

// How wide each further piece of a line longer than that is, a narrow character counting 1 and
// a wide (Chinese) one 2: about one row, which holds the log's rule of 84 "=". Wine lays out a
// row in time that grows with the length of the paragraph it starts, so a piece that does not
// wrap costs least: a title of two million characters took 10 to 17 s in pieces of
// kLogPieceLength characters, 2.4 s in pieces 64 wide and 1.6 s in pieces 80 wide
// (bench/win32/query_log_timing.cpp).
inline constexpr int kLogShortPieceWidth = 80;

// Where the text written so far stands in its last line, for the next piece break.
struct PieceColumn {
  // Characters since the line's start while it is in its first piece, and afterwards the
  // width of its current piece.
  long count = 0;
  bool pastFirstPiece = false;
};

// The text with CR LF, a lone CR and a lone LF each turned into `lineBreak`.
std::wstring WithLineBreaks(std::wstring_view text, std::wstring_view lineBreak);

// Where the box breaks a line into pieces: a word joiner and a zero-width space, then the
// control's `lineBreak`.
std::wstring PieceBreakOf(std::wstring_view lineBreak);

// `text` (in the control's line breaks) with a piece break before each character that would
// make its line's first piece longer than kLogPieceLength characters, or a further piece wider
// than kLogShortPieceWidth. `column` is where the line the text continues stands, and
// afterwards where the text's last line does.
std::wstring InPieces(std::wstring_view text, PieceColumn& column, std::wstring_view pieceBreak);

// Whether `text` holds either character a piece break starts with: text without them cannot
// make one, wherever it goes.
bool HasPieceMarkCharacter(std::wstring_view text);

// The characters of `shown` from `from` to `to` (cut short at its end) that are not part of a
// piece break: what was written there. A piece break that the range cuts through is left out
// whole; the pair that starts one goes also where the user has deleted the line break after it.
std::wstring WithoutPieceBreaks(std::wstring_view shown, std::wstring_view pieceBreak,
                                size_t from = 0, size_t to = std::wstring_view::npos);

}  // namespace quorvane::win32
