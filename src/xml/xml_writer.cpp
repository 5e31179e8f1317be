// The writer: compact XML, every element as a start and an end tag, texts holding "<" inside
// CDATA, attribute values exactly as stored.
#include <cstring>
#include <string>
#include <vector>

#include "xml/xml_document.h"

namespace quorvane {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"gb2312\" ?>";

void AppendStartTag(const xml_detail::NodeStore& nodes, const xml_detail::NodeRecord& node,
                    std::string& out) {
  out.push_back('<');
  out.append(nodes.View(node.name));
  for (const xml_detail::AttributeRecord& attribute : nodes.Attributes(node)) {
    out.push_back(' ');
    out.append(nodes.View(attribute.name));
    out.push_back('=');
    out.append(nodes.View(attribute.value));
  }
  out.push_back('>');
  const std::string_view text = nodes.View(node.text);
  if (text.find('<') != std::string_view::npos) {
    out.append("<![CDATA[");
    out.append(text);
    out.append("]]>");
  } else {
    out.append(text);
  }
}

}  // namespace

void XmlDocument::WriteNodeXml(int32_t number, Text& output) const {
  // The subtree is written into a buffer of its own and then added to output, so that writing
  // one node costs its subtree's size, not the size of what output already holds.
  std::string out;
  if (number == 0) {
    if (GetNodeName(0).empty()) return;
    out.assign(kDeclaration);
  }
  const int32_t start = LiveIndex(number);
  if (start == 0) {
    if (number == 0) output = Text(std::move(out));
    return;
  }

  // An explicit path instead of recursion, so a million nested levels cannot exhaust the
  // machine stack. A table installed by ImportNodes may lead back to an ancestor: a child that
  // is on the path being written is skipped, which ends every cycle; a node listed twice
  // elsewhere is written twice.
  struct Frame {
    int32_t index;
    int32_t nextChild;
    const RemovedEntries* removed;
  };
  std::vector<uint8_t>& marked = onPath.marked;
  if (marked.size() <= static_cast<size_t>(nodes.Count())) {
    marked.resize(static_cast<size_t>(nodes.Count()) + 1, 0);
  }
  std::vector<Frame> path;
  // A node is marked only once its frame is on the path, so that when memory runs out the marks
  // of the path are all there is to clear: a mark left set would hide the node from every
  // later write.
  auto open = [&](int32_t index) {
    path.push_back({index, 1, RemovedOf(index)});
    marked[static_cast<size_t>(index)] = 1;
    AppendStartTag(nodes, nodes.Node(index), out);
  };

  try {
    open(start);
    while (!path.empty()) {
      Frame& frame = path.back();
      const xml_detail::NodeRecord& node = nodes.Node(frame.index);
      if (frame.nextChild > node.childCount) {
        out.append("</");
        out.append(nodes.View(node.name));
        out.push_back('>');
        marked[static_cast<size_t>(frame.index)] = 0;
        path.pop_back();
        continue;
      }
      const int32_t position = frame.nextChild++;
      if (IsRemoved(frame.removed, position)) continue;
      const int32_t child = nodes.Children(node)[static_cast<size_t>(position - 1)];
      // 0 is no node number; as a child it would restart the document with a declaration.
      if (child == 0) continue;
      const int32_t index = LiveIndex(child);
      if (index == 0 || marked[static_cast<size_t>(index)] != 0) continue;
      open(index);
    }
  } catch (...) {
    for (const Frame& frame : path)
      marked[static_cast<size_t>(frame.index)] = 0;
    throw;
  }
  if (number == 0) {
    output = Text(std::move(out));
  } else {
    output += Text(std::move(out));
  }
}

Text XmlDocument::ToXmlText() const {
  Text output;
  WriteNodeXml(0, output);
  return output;
}

}  // namespace quorvane
