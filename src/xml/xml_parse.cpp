// LoadData's four passes and the last of them, which turns the pieces into the node table with
// a stack of open elements.
#include <vector>

#include "xml/xml_document.h"
#include "xml/xml_pieces.h"
#include "xml/xml_survey.h"
#include "xml/xml_tag_tokens.h"

namespace quorvane {
int32_t XmlDocument::LoadData(const Bytes& data, int32_t utf8ByDefault, int32_t quoteAware) {
  // A load reuses the memory of the document it replaces, so running out of memory part-way
  // cannot give the old document back: it leaves the document cleared, as malformed data does.
  try {
    return LoadInto(data, utf8ByDefault, quoteAware);
  } catch (...) {
    Clear();
    throw;
  }
}

int32_t XmlDocument::LoadInto(const Bytes& data, int32_t utf8ByDefault, int32_t quoteAware) {
  // The previous raw buffer's memory is reused for the new copy: the program reloads its one
  // document with every query, and a fresh 16 MiB allocation costs page faults each time.
  std::string buffer = std::move(rawData.mutable_str());
  buffer.clear();
  // The copy also answers, while each block is in the cache, the two questions that would
  // otherwise take a pass over the whole page each: is it plain ASCII, does it hold an "@".
  // It is made before Clear, since data may be one of this document's own fields (a CDATA
  // section, the marker) that Clear frees.
  const xml_detail::DataSurvey survey = xml_detail::CopyAndSurvey(data.view(), buffer);
  Clear();
  rawData = Bytes(std::move(buffer));
  std::string_view working = rawData.view();
  Bytes converted;
  bool changed = false;
  ConvertEncodingInto(rawData, utf8ByDefault, survey.plainAscii, converted, changed);
  if (changed) working = converted.view();
  // Converted bytes may hold an "@" that the original did not (as a trail byte). They hold no
  // zero byte, since the conversion reads the data as a text; plain ASCII holds none either.
  const bool mayHoldAt = changed || survey.holdsAt;
  const bool zeroFree = changed || survey.plainAscii;
  // The data the parse reads goes into the node store, which keeps it: the nodes' names and
  // texts are spans of it. The CDATA pass writes its rewritten data there; without sections the
  // working data itself is taken.
  std::string& parsed = nodes.ParsedBytes();
  if (ExtractCdataInto(working, mayHoldAt, zeroFree, parsed) == 0) {
    if (changed) {
      parsed = std::move(converted.mutable_str());
    } else {
      parsed.assign(working);
    }
  }
  return ParseStored(quoteAware, zeroFree);
}

int32_t XmlDocument::ParseXml(const Bytes& data, int32_t quoteAware) {
  try {
    nodes.ParsedBytes().assign(data.view());
    return ParseStored(quoteAware, false);
  } catch (...) {
    Clear();
    throw;
  }
}

int32_t XmlDocument::ParseStored(int32_t quoteAware, bool zeroFree) {
  // Numbers are handed out from 1 and each ended element lands at the position of its number,
  // so the table must start empty even when this pass is called on a loaded document.
  nodes.ClearNodes();
  const std::string_view data = nodes.ParsedBytes();
  freeNumbers.clear();
  freeCount.clear();
  ResetEditing(true);
  root = 0;

  // An open element's record is filled when it opens and appended to the table when it ends,
  // since its number, and so its place, is only known then. The bottom entry stands for the
  // document: it never matches a closing tag and its children (the top-level elements) are
  // discarded.
  struct OpenElement {
    xml_detail::NodeRecord record;
    // Where this element's run starts in childNumbers.
    size_t firstChild = 0;
  };
  std::vector<OpenElement> open(1);
  open.reserve(64);
  size_t depth = 0;
  // The child numbers of all open elements, innermost last; an element's run becomes its list
  // in the store when it ends.
  std::vector<int32_t> childNumbers;
  childNumbers.reserve(256);
  int32_t counter = 0;
  // For GetClosingName, so that it need not allocate per piece.
  std::string scratch;

  // As much of bytes as a Text keeps, as a span of the parsed data.
  auto textSpan = [&](std::string_view bytes) {
    return nodes.SpanOfParsed(zeroFree ? bytes : xml_detail::UpToZero(bytes));
  };
  // ParseTag into a record of the store: the same reading of the tag, kept as spans.
  auto readTag = [&](std::string_view content, std::string_view textPart, bool withText,
                     xml_detail::NodeRecord& record) {
    record = xml_detail::NodeRecord();
    record.firstAttribute = nodes.AttributePoolSize();
    const bool ok = xml_detail::ReadTag(
        content, withText, [&](std::string_view name) { record.name = textSpan(name); },
        [&](std::string_view name, std::string_view value) {
          nodes.AppendAttribute(textSpan(name), textSpan(value));
          ++record.attributeCount;
        });
    if (withText) {
      // A text that is whitespace only is emptied when its element ends; it is the same text
      // then, so it is not kept at all.
      if (const int32_t section = RestoredSection(textPart); section != 0) {
        record.text = nodes.SectionText(section);
      } else if (const xml_detail::Span text = textSpan(textPart);
                 !xml_detail::StripsToNothing(nodes.View(text))) {
        record.text = text;
      }
    }
    return ok;
  };

  const bool ok = xml_detail::ForEachPiece(data, '<', quoteAware != 0, [&](std::string_view p) {
    // Text before the first "<", whitespace between tags, declarations, processing
    // instructions and comments (each of their pieces) are skipped.
    if (xml_detail::StripsToNothing(p) || p.front() == '?' || p.front() == '!') return true;
    const size_t tagEnd = xml_detail::FindLastByte(p, '>');
    if (tagEnd == std::string_view::npos) return false;
    const bool closing = p.front() == '/';
    const bool selfClosing = tagEnd > 0 && p[tagEnd - 1] == '/';

    if (closing) {
      if (selfClosing || depth == 0) return false;
      const OpenElement& top = open[depth];
      if (!xml_detail::SameBytes(xml_detail::UpToZero(xml_detail::ClosingName(p, scratch)),
                                 nodes.View(top.record.name))) {
        return false;
      }
      ++counter;
      xml_detail::NodeRecord& node = nodes.AppendNode(top.record);
      node.number = counter;
      const std::span<const int32_t> children(childNumbers.data() + top.firstChild,
                                              childNumbers.size() - top.firstChild);
      nodes.AppendChildList(node, children);
      for (int32_t child : children)
        nodes.Node(child).parent = counter;
      // Dropping the run leaves the enclosing element's run on top, which this element joins.
      childNumbers.resize(top.firstChild);
      childNumbers.push_back(counter);
      --depth;
      return true;
    }
    const std::string_view content = p.substr(0, tagEnd);
    const std::string_view textPart = p.substr(tagEnd + 1);
    if (selfClosing) {
      xml_detail::NodeRecord record;
      if (!readTag(content, textPart, false, record)) return false;
      ++counter;
      childNumbers.push_back(counter);
      record.number = counter;
      nodes.AppendNode(record);
      return true;
    }
    if (++depth == open.size()) open.emplace_back();
    OpenElement& entry = open[depth];
    entry.firstChild = childNumbers.size();
    return readTag(content, textPart, true, entry.record);
  });

  if (!ok) {
    Clear();
    return 0;
  }
  // Elements still open are dropped; their finished children keep parent 0.
  root = counter;
  return 1;
}

}  // namespace quorvane
