// Reading one piece's tag: the name of a closing tag, or the name, attributes and text of an
// opening or self-closing one.
#include <algorithm>

#include "xml/xml_document.h"
#include "xml/xml_pieces.h"
#include "xml/xml_tag_tokens.h"

namespace quorvane {

int32_t XmlDocument::GetClosingName(const Bytes& piece, Text& name) {
  std::string scratch;
  name = Text(xml_detail::ClosingName(piece.view(), scratch));
  return 1;
}

// Clamps length into the piece and tagEnd into length, then splits the piece at the ">" just
// before tagEnd. For example, "a x=1>hi" with length 8 and tagEnd 6 gives the tag content "a x=1"
// and the text "hi".
int32_t XmlDocument::ParseTag(const Bytes& piece, int32_t length, int32_t tagEnd, XmlNode& node,
                              int32_t withText) const {
  const std::string_view bytes = piece.view();
  const size_t len = std::clamp<int64_t>(length, 0, static_cast<int64_t>(bytes.size()));
  const size_t end = std::clamp<int64_t>(tagEnd, 0, static_cast<int64_t>(len));
  const std::string_view content = bytes.substr(0, end == 0 ? 0 : end - 1);
  const std::string_view textPart = bytes.substr(end, len - end);

  // All four parts are reset first. A tag that fails keeps only the name and the attributes read
  // before the token that has no "=".
  node.name = Text();
  node.text = Text();
  node.attributes.Clear();
  node.children.Clear();
  const bool ok = xml_detail::ReadTag(
      content, withText != 0, [&](std::string_view name) { node.name = Text(name); },
      [&](std::string_view name, std::string_view value) {
        node.attributes.Append(XmlAttribute{Text(name), Text(value)});
      });
  if (withText != 0) {
    // A section number of 0 keeps the raw text after ">"; any other number takes the text from
    // nodes.Section instead.
    const int32_t section = RestoredSection(textPart);
    node.text = Text(section == 0 ? textPart : nodes.Section(section));
  }
  // 0 only when an attribute token lacks "=".
  return ok ? 1 : 0;
}

}  // namespace quorvane
