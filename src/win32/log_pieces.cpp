#include "win32/log_pieces.h"

#include <algorithm>

namespace quorvane::win32 {
namespace {

// The two invisible characters a piece break starts with. Code page 936 has no form for either,
// so no program text holds them, and no text means anything by the pair, so it can be told from
// text.
constexpr std::wstring_view kPieceMark = L"\u2060\u200B";

}  // namespace

std::wstring WithLineBreaks(std::wstring_view text, std::wstring_view lineBreak) {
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

// A real line break rather than something inside the line, because Wine lays out a whole
// paragraph again on every change to it: with a mark that only split the line, each append to a
// line of megabytes, and each key typed into it, would still cost seconds. Nor does the box stop
// wrapping while it holds a long line, as the Qt box changes its wrapping: Wine then draws every
// glyph of the line on every paint (3 s for 64 KiB).
std::wstring PieceBreakOf(std::wstring_view lineBreak) {
  return std::wstring(kPieceMark) + std::wstring(lineBreak);
}

// Code page 936 has no character outside the BMP, so a break never parts a surrogate pair.
std::wstring InPieces(std::wstring_view text, PieceColumn& column, std::wstring_view pieceBreak) {
  std::wstring out;
  out.reserve(text.size() + text.size() / kLogShortPieceWidth * pieceBreak.size());
  for (const wchar_t c : text) {
    if (c == L'\r' || c == L'\n') {
      column = PieceColumn{};
      out += c;
      continue;
    }
    if (!column.pastFirstPiece && column.count >= kLogPieceLength) {
      out += pieceBreak;
      column = PieceColumn{0, true};
    }
    if (column.pastFirstPiece) {
      // From the Hangul letters up, the characters code page 936 holds are the wide ones.
      const long width = c >= 0x1100 ? 2 : 1;
      if (column.count > 0 && column.count + width > kLogShortPieceWidth) {
        out += pieceBreak;
        column.count = 0;
      }
      column.count += width;
    } else {
      ++column.count;
    }
    out += c;
  }
  return out;
}

bool HasPieceMarkCharacter(std::wstring_view text) {
  return text.find_first_of(kPieceMark) != std::wstring_view::npos;
}

std::wstring WithoutPieceBreaks(std::wstring_view shown, std::wstring_view pieceBreak, size_t from,
                                size_t to) {
  to = std::min(to, shown.size());
  if (from >= to) return {};
  std::wstring out;
  out.reserve(to - from);
  // A break that ends inside the range may start up to its length before it.
  size_t search = from >= pieceBreak.size() ? from - (pieceBreak.size() - 1) : 0;
  size_t copied = from;
  for (size_t at = shown.find(kPieceMark, search); at != std::wstring_view::npos && at < to;
       at = shown.find(kPieceMark, search)) {
    const size_t length =
        shown.substr(at).starts_with(pieceBreak) ? pieceBreak.size() : kPieceMark.size();
    if (at > copied) out.append(shown.substr(copied, at - copied));
    copied = std::max(copied, std::min(at + length, to));
    search = at + length;
  }
  if (copied < to) out.append(shown.substr(copied, to - copied));
  return out;
}

}  // namespace quorvane::win32
