// The node table's memory. Every name, text and attribute lives in one byte store, each node is
// a small record that refers into it, and the attribute and children lists are runs of two
// shared pools. A load then costs no allocation per node, and a table of any size is cleared,
// copied and destroyed as a handful of buffers. The document hands out copies (XmlNode), never
// these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace quorvane {
struct XmlNode;
struct XmlAttribute;
}  // namespace quorvane

namespace quorvane::xml_detail {

// A run of bytes in the store. Stored texts never hold a zero byte, as a Text cannot.
struct Span {
  size_t offset = 0;
  size_t length = 0;
};

struct AttributeRecord {
  Span name;
  Span value;
};

struct NodeRecord {
  Span name;
  Span text;
  size_t firstAttribute = 0;
  size_t firstChild = 0;
  int32_t attributeCount = 0;
  int32_t childCount = 0;
  // Room at firstChild: the list grows in place up to it, and moves to the pool's end beyond.
  int32_t childCapacity = 0;
  int32_t parent = 0;
  int32_t number = 0;
};

class NodeStore {
 public:
  int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
  // Record k, 1 <= k <= Count(); callers check the number first.
  NodeRecord& Node(int32_t k) { return nodes_[static_cast<size_t>(k - 1)]; }
  const NodeRecord& Node(int32_t k) const { return nodes_[static_cast<size_t>(k - 1)]; }

  std::string_view View(Span span) const {
    return std::string_view(bytes_).substr(span.offset, span.length);
  }
  std::span<const AttributeRecord> Attributes(const NodeRecord& node) const {
    return std::span(attributes_).subspan(node.firstAttribute,
                                          static_cast<size_t>(node.attributeCount));
  }
  // Every entry of the list, also those the document has marked as removed.
  std::span<const int32_t> Children(const NodeRecord& node) const {
    return std::span(children_).subspan(node.firstChild, static_cast<size_t>(node.childCount));
  }

  // ---- Loading: records and texts appended in order, nothing ever replaced ----

  // Appends the bytes up to their first zero byte, as a Text made of them keeps. The bytes must
  // not lie in this store.
  Span Keep(std::string_view bytes);
  void AppendAttribute(Span name, Span value) { attributes_.push_back({name, value}); }
  size_t AttributePoolSize() const { return attributes_.size(); }
  NodeRecord& AppendNode(NodeRecord node = NodeRecord()) { return nodes_.emplace_back(node); }
  // Gives node the children list `numbers`, at the pool's end.
  void AppendChildList(NodeRecord& node, std::span<const int32_t> numbers);

  // ---- Editing: replaced texts and lists leave waste, which is reclaimed once it is half the
  //      store, so that editing for ever in a loaded document keeps its memory bounded ----

  void SetName(int32_t k, std::string_view name);
  void SetText(int32_t k, std::string_view text);
  void SetAttributes(int32_t k, const Array<XmlAttribute>& attributes);
  // Empties record k's name, text, attributes and children (keeping the list's room) and gives
  // it the parent; its number stays.
  void Reset(int32_t k, int32_t parent);
  void AppendChild(int32_t parent, int32_t child);
  // Replaces record k's list by the first `count` entries of `kept`, which is no longer than it.
  void ShrinkChildren(int32_t k, std::span<const int32_t> kept);

  // ---- Whole table ----

  // A deep copy of record k with all its listed children.
  XmlNode Materialize(int32_t k) const;
  // A store holding copies of the given records, unchecked.
  static NodeStore FromNodes(const Array<XmlNode>& nodes);
  // Empties the store; its memory is kept for the next load.
  void Clear();

 private:
  void ReplaceSpan(Span& span, std::string_view bytes);
  void ReclaimWaste();
  void Compact();

  std::string bytes_;
  std::vector<NodeRecord> nodes_;
  std::vector<AttributeRecord> attributes_;
  std::vector<int32_t> children_;
  // Bytes and pool entries no record refers to any more.
  size_t wastedBytes_ = 0;
  size_t wastedAttributes_ = 0;
  size_t wastedChildren_ = 0;
};

}  // namespace quorvane::xml_detail
