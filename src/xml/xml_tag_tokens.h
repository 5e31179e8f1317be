// The token walk over a tag's content (the tag without its last ">"), shared by the code that
// builds a node from a tag and the code that only needs to know whether the tag is valid and
// what its name is.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "xml/xml_pieces.h"

namespace quorvane::xml_detail {

// Calls onName(first raw token) once, then onAttribute(name, value) for every attribute token
// in order; false (and no further calls) when an attribute token has no "=". Only a space
// outside double quotes separates tokens; the first raw token is the name even when it is
// empty, and the first kept token is never read as an attribute.
template <typename OnName, typename OnAttribute>
bool WalkTag(std::string_view content, OnName&& onName, OnAttribute&& onAttribute) {
  // Most tags are a bare name; they need no token walk. (find_first_of would call memchr once
  // per byte of the tag.)
  if (std::none_of(content.begin(), content.end(), [](char c) { return c == ' ' || c == '"'; })) {
    onName(content);
    return true;
  }
  bool first = true;
  bool firstKept = true;
  bool ok = true;
  std::string form;  // at most two bytes, so it never allocates
  ForEachPiece(content, ' ', true, [&](std::string_view token) {
    if (first) {
      onName(token);
      first = false;
    }
    // Dropped when StripWhitespace leaves nothing or a lone "/" (as in "<a /\t>").
    StripWhitespaceInto(token, form, 2);
    if (form.empty() || form == "/") return true;
    if (firstKept) {
      firstKept = false;
      return true;
    }
    const size_t eq = token.find('=');
    if (eq == std::string_view::npos) {
      ok = false;
      return false;
    }
    onAttribute(token.substr(0, eq), token.substr(eq + 1));
    return true;
  });
  return ok;
}

// GetClosingName itself, before the cut at a zero byte: StripWhitespace of the piece, then
// without any "/" or ">". The answer is a view into the piece when the piece is a closing tag
// as pages write it ("/name>" and whitespace), where the bytes kept are one run of it;
// otherwise it is built in `scratch`.
inline std::string_view ClosingName(std::string_view piece, std::string& scratch) {
  // first and last bound the kept bytes seen so far; a kept byte after a dropped one that
  // follows the run means the kept bytes are not one run.
  size_t first = std::string_view::npos;
  size_t last = 0;
  bool oneRun = true;
  for (size_t i = 0; i < piece.size(); ++i) {
    const char c = piece[i];
    if (IsXmlSpace(c) || c == '/' || c == '>') continue;
    if (first == std::string_view::npos) {
      first = i;
    } else if (last != i) {
      oneRun = false;
      break;
    }
    last = i + 1;
  }
  if (first == std::string_view::npos) return std::string_view();
  if (oneRun) return piece.substr(first, last - first);
  StripWhitespaceInto(piece, scratch);
  std::erase_if(scratch, [](char c) { return c == '/' || c == '>'; });
  return scratch;
}

// ParseTag's reading of a tag, for both the operation itself and the loader, which keep what
// it finds in different places. content is the piece before its last ">"; a self-closing tag
// (withText false) loses the "/" that ends it. The text after the ">" is the caller's.
template <typename OnName, typename OnAttribute>
bool ReadTag(std::string_view content, bool withText, OnName&& onName, OnAttribute&& onAttribute) {
  if (!withText && !content.empty() && content.back() == '/') content.remove_suffix(1);
  return WalkTag(content, onName, onAttribute);
}

}  // namespace quorvane::xml_detail
