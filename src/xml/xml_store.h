// The document's memory. A load keeps the bytes it parsed, and each node is a small record
// whose name, text and attributes are spans of those bytes; CDATA sections, and the texts that
// editing and import bring in, live in a second buffer, the arena. Attribute and children lists
// are runs of two shared pools. A load then copies no name or text and allocates nothing per
// node, and a table of any size is cleared, copied and destroyed as a handful of buffers. The
// document hands out copies (XmlNode), never these records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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

// A run of bytes of the parsed data or, with kInArena set in its offset, of the arena. A span
// that stands for a Text holds no zero byte.
struct Span {
  static constexpr size_t kInArena = size_t{1} << 63;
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
  NodeStore() = default;
  // A copy has handed out no reference to its sections yet.
  NodeStore(const NodeStore& other);
  NodeStore(NodeStore&& other) noexcept;
  // Both assignments leave this store as it was when memory runs out: a moved-in store's
  // sections are shown in this store's array form, when a caller holds it, and that takes
  // memory.
  NodeStore& operator=(const NodeStore& other);
  NodeStore& operator=(NodeStore&& other);

  // ---- Reading ------------------------------------------------------------------------------

  int32_t Count() const { return static_cast<int32_t>(nodes_.size()); }
  // Record k, 1 <= k <= Count(); callers check the number first.
  NodeRecord& Node(int32_t k) { return nodes_[static_cast<size_t>(k - 1)]; }
  const NodeRecord& Node(int32_t k) const { return nodes_[static_cast<size_t>(k - 1)]; }
  std::string_view View(Span span) const {
    const std::string& bytes = (span.offset & Span::kInArena) != 0 ? arena_ : parsed_;
    return std::string_view(bytes).substr(span.offset & ~Span::kInArena, span.length);
  }
  std::span<const AttributeRecord> Attributes(const NodeRecord& node) const {
    return std::span(attributes_)
        .subspan(node.firstAttribute, static_cast<size_t>(node.attributeCount));
  }
  // Every entry of the list, also those the document has marked as removed.
  std::span<const int32_t> Children(const NodeRecord& node) const {
    return std::span(children_).subspan(node.firstChild, static_cast<size_t>(node.childCount));
  }

  // ---- CDATA sections, numbered from 1 in the order they were cut out -----------------------

  int32_t SectionCount() const { return static_cast<int32_t>(sections_.size()); }
  // Section k's whole content, for 1 <= k <= SectionCount().
  std::string_view Section(int32_t k) const {
    return View(sections_[static_cast<size_t>(k - 1)].whole);
  }
  // Section k's content as a Text keeps it, up to its first zero byte; empty when that text is
  // whitespace only, which is how a node keeps such a text. Worked out when the section is cut
  // out and its bytes are at hand, so that the parse need not read a large page's sections a
  // second time.
  Span SectionText(int32_t k) const { return sections_[static_cast<size_t>(k - 1)].text; }
  // zeroFree: the caller knows that content holds no zero byte, so it need not be searched.
  // When memory runs out, the store is left as it was.
  void AppendSection(std::string_view content, bool zeroFree = false);
  // Drops the sections after the first `count`, which must be the last bytes of the arena, as
  // those appended since SectionCount() was `count` are when nothing else was kept meanwhile.
  void DropSectionsAfter(int32_t count) noexcept;
  // The sections as an array of their own, built on first need. From then on it is kept in
  // step with every change, since a caller may hold the reference handed out here.
  const Array<Bytes>& SectionsArray() const;

  // ---- Loading ------------------------------------------------------------------------------

  // The bytes the next parse reads. A load writes its working data straight into them; the
  // store keeps them, and the load's spans point into them.
  std::string& ParsedBytes() { return parsed_; }
  // Empties the table and its pools for a parse; the sections stay. When memory runs out, the
  // store is left as it was.
  void ClearNodes();
  // The span of bytes that lie in ParsedBytes().
  Span SpanOfParsed(std::string_view bytes) const {
    if (bytes.empty()) return Span();
    return Span{static_cast<size_t>(bytes.data() - parsed_.data()), bytes.size()};
  }
  void AppendAttribute(Span name, Span value) { attributes_.push_back({name, value}); }
  size_t AttributePoolSize() const { return attributes_.size(); }
  NodeRecord& AppendNode(NodeRecord node = NodeRecord()) { return nodes_.emplace_back(node); }
  // Gives node the children list `numbers`, at the pool's end.
  void AppendChildList(NodeRecord& node, std::span<const int32_t> numbers);

  // ---- Editing: replaced texts and lists leave waste, which is reclaimed once it is half the
  //      store, so that editing for ever in a loaded document keeps its memory bounded. Each
  //      edit is whole or not at all: when memory runs out, the store is left as it was -------

  // Replaces the given parts of record k.
  void SetParts(int32_t k, std::optional<std::string_view> name,
                std::optional<std::string_view> text, const Array<XmlAttribute>* attributes);
  // Appends child k to parent's list. k = Count() + 1 appends a new record with that number;
  // a smaller k is emptied (name, text, attributes and children, keeping the list's room) and
  // keeps its number. Either way k gets the parent.
  void AddChild(int32_t parent, int32_t k);
  // Replaces record k's list by `kept`, which is no longer than it.
  void ShrinkChildren(int32_t k, std::span<const int32_t> kept) noexcept;

  // ---- Whole table --------------------------------------------------------------------------

  // A deep copy of record k with all its listed children.
  XmlNode Materialize(int32_t k) const;
  // Replaces the table by copies of the given records, unchecked; the sections stay.
  void InstallNodes(const Array<XmlNode>& nodes);
  // Empties the store; its memory is kept for the next load.
  void Clear() noexcept;

 private:
  // The ends of the arena and the pools and the waste counts: what an edit changes besides
  // the records it touches. An edit that runs out of memory part-way goes back to them.
  struct Ends {
    size_t arena = 0;
    size_t nodes = 0;
    size_t attributes = 0;
    size_t children = 0;
    size_t wastedBytes = 0;
    size_t wastedAttributes = 0;
    size_t wastedChildren = 0;
  };
  Ends CurrentEnds() const;
  void RestoreEnds(const Ends& ends) noexcept;
  // Appends the bytes up to their first zero byte to the arena. They must not lie in it.
  Span Keep(std::string_view bytes);
  // Copies of the given attributes, kept in the arena at the pool's end; node's run is set to
  // them.
  void KeepAttributes(NodeRecord& node, const Array<XmlAttribute>& attributes);
  // Counts node's texts, or its attributes, as waste.
  void WasteTexts(const NodeRecord& node);
  void WasteAttributes(const NodeRecord& node);
  void AddWaste(Span span) {
    if ((span.offset & Span::kInArena) != 0) wastedBytes_ += span.length;
  }
  void ReclaimWaste();
  // Rebuilds the arena, keeping the sections and, with keepNodes, the texts of every record
  // (released ones too: they are exported as they are) and the pools without their waste;
  // without keepNodes, the table and pools are emptied. The new store is built aside and
  // swapped in, so running out of memory part-way leaves the store as it was.
  void Compact(bool keepNodes);
  Array<Bytes> BuildSectionsArray() const;

  std::string parsed_;
  std::string arena_;
  std::vector<NodeRecord> nodes_;
  std::vector<AttributeRecord> attributes_;
  std::vector<int32_t> children_;
  struct SectionSpans {
    Span whole;
    Span text;
  };
  std::vector<SectionSpans> sections_;
  // The bytes of the sections in the arena; when they are all it holds, a parse need not
  // rebuild it.
  size_t sectionBytes_ = 0;
  // Arena bytes and pool entries no record refers to any more.
  size_t wastedBytes_ = 0;
  size_t wastedAttributes_ = 0;
  size_t wastedChildren_ = 0;
  mutable Array<Bytes> sectionsArray_;
  mutable bool sectionsArrayInUse_ = false;
};

}  // namespace quorvane::xml_detail
