// The node store: sections, appending, replacing with waste reclaimed, and copies in and out.
#include "xml/xml_store.h"

#include <algorithm>
#include <utility>

#include "xml/xml_document.h"
#include "xml/xml_pieces.h"

namespace quorvane::xml_detail {
namespace {

// Below this, waste is not worth a pass over the store.
constexpr size_t kSmallWaste = 4096;

}  // namespace

NodeStore::NodeStore(const NodeStore& other)
    : parsed_(other.parsed_),
      arena_(other.arena_),
      nodes_(other.nodes_),
      attributes_(other.attributes_),
      children_(other.children_),
      sections_(other.sections_),
      sectionBytes_(other.sectionBytes_),
      wastedBytes_(other.wastedBytes_),
      wastedAttributes_(other.wastedAttributes_),
      wastedChildren_(other.wastedChildren_) {}

NodeStore::NodeStore(NodeStore&& other) noexcept
    : parsed_(std::move(other.parsed_)),
      arena_(std::move(other.arena_)),
      nodes_(std::move(other.nodes_)),
      attributes_(std::move(other.attributes_)),
      children_(std::move(other.children_)),
      sections_(std::move(other.sections_)),
      sectionBytes_(other.sectionBytes_),
      wastedBytes_(other.wastedBytes_),
      wastedAttributes_(other.wastedAttributes_),
      wastedChildren_(other.wastedChildren_) {
  other.Clear();
}

NodeStore& NodeStore::operator=(const NodeStore& other) {
  if (this != &other) {
    NodeStore copy(other);
    *this = std::move(copy);
  }
  return *this;
}

NodeStore& NodeStore::operator=(NodeStore&& other) noexcept {
  if (this != &other) {
    parsed_ = std::move(other.parsed_);
    arena_ = std::move(other.arena_);
    nodes_ = std::move(other.nodes_);
    attributes_ = std::move(other.attributes_);
    children_ = std::move(other.children_);
    sections_ = std::move(other.sections_);
    sectionBytes_ = other.sectionBytes_;
    wastedBytes_ = other.wastedBytes_;
    wastedAttributes_ = other.wastedAttributes_;
    wastedChildren_ = other.wastedChildren_;
    other.Clear();
    // This store's own array form may be held by a caller: it now shows these sections.
    RefreshSectionsArray();
  }
  return *this;
}

void NodeStore::AppendSection(std::string_view content, bool zeroFree) {
  const size_t offset = arena_.size() | Span::kInArena;
  arena_.append(content);
  const std::string_view text = zeroFree ? content : UpToZero(content);
  sections_.push_back(
      {Span{offset, content.size()}, StripsToNothing(text) ? Span() : Span{offset, text.size()}});
  sectionBytes_ += content.size();
  if (sectionsArrayInUse_) sectionsArray_.Append(Bytes(content));
}

const Array<Bytes>& NodeStore::SectionsArray() const {
  if (!sectionsArrayInUse_) {
    sectionsArrayInUse_ = true;
    RefreshSectionsArray();
  }
  return sectionsArray_;
}

void NodeStore::RefreshSectionsArray() const {
  sectionsArray_.Clear();
  if (!sectionsArrayInUse_) return;
  sectionsArray_.Reserve(SectionCount());
  for (int32_t k = 1; k <= SectionCount(); ++k)
    sectionsArray_.Append(Bytes(Section(k)));
}

void NodeStore::ClearNodes() {
  nodes_.clear();
  attributes_.clear();
  children_.clear();
  wastedAttributes_ = 0;
  wastedChildren_ = 0;
  // Texts that editing or import put into the arena go with their records.
  if (arena_.size() != sectionBytes_) Compact(false);
  wastedBytes_ = 0;
}

Span NodeStore::Keep(std::string_view bytes) {
  bytes = UpToZero(bytes);
  const Span span{arena_.size() | Span::kInArena, bytes.size()};
  arena_.append(bytes);
  return span;
}

void NodeStore::AppendChildList(NodeRecord& node, std::span<const int32_t> numbers) {
  node.firstChild = children_.size();
  node.childCount = static_cast<int32_t>(numbers.size());
  node.childCapacity = node.childCount;
  children_.insert(children_.end(), numbers.begin(), numbers.end());
}

void NodeStore::ReplaceSpan(Span& span, std::string_view bytes) {
  AddWaste(span);
  span = Keep(bytes);
  ReclaimWaste();
}

void NodeStore::SetName(int32_t k, std::string_view name) { ReplaceSpan(Node(k).name, name); }

void NodeStore::SetText(int32_t k, std::string_view text) { ReplaceSpan(Node(k).text, text); }

void NodeStore::SetAttributes(int32_t k, const Array<XmlAttribute>& attributes) {
  NodeRecord& node = Node(k);
  DropAttributes(node);
  KeepAttributes(node, attributes);
  ReclaimWaste();
}

void NodeStore::Reset(int32_t k, int32_t parent) {
  NodeRecord& node = Node(k);
  AddWaste(node.name);
  AddWaste(node.text);
  DropAttributes(node);
  node.name = Span();
  node.text = Span();
  node.childCount = 0;
  node.parent = parent;
  ReclaimWaste();
}

void NodeStore::DropAttributes(NodeRecord& node) {
  for (const AttributeRecord& old : Attributes(node)) {
    AddWaste(old.name);
    AddWaste(old.value);
  }
  wastedAttributes_ += static_cast<size_t>(node.attributeCount);
  node.attributeCount = 0;
}

void NodeStore::KeepAttributes(NodeRecord& node, const Array<XmlAttribute>& attributes) {
  node.firstAttribute = attributes_.size();
  node.attributeCount = attributes.Count();
  for (const XmlAttribute& attribute : attributes) {
    const Span name = Keep(attribute.name.view());
    AppendAttribute(name, Keep(attribute.value.view()));
  }
}

void NodeStore::AppendChild(int32_t parent, int32_t child) {
  NodeRecord& node = Node(parent);
  const size_t count = static_cast<size_t>(node.childCount);
  if (node.childCount == node.childCapacity) {
    if (node.firstChild + count == children_.size()) {
      // The list ends the pool: it grows there in place.
      children_.push_back(child);
      ++node.childCount;
      ++node.childCapacity;
      return;
    }
    // Otherwise it moves to the pool's end with room to double, so that a list that keeps
    // growing is moved a logarithmic number of times.
    const size_t room = std::max<size_t>(4, count * 2);
    const size_t first = children_.size();
    children_.resize(first + room);
    std::copy_n(children_.begin() + static_cast<ptrdiff_t>(node.firstChild), count,
                children_.begin() + static_cast<ptrdiff_t>(first));
    wastedChildren_ += static_cast<size_t>(node.childCapacity);
    node.firstChild = first;
    node.childCapacity = static_cast<int32_t>(room);
  }
  children_[node.firstChild + count] = child;
  ++node.childCount;
  ReclaimWaste();
}

void NodeStore::ShrinkChildren(int32_t k, std::span<const int32_t> kept) {
  NodeRecord& node = Node(k);
  std::copy(kept.begin(), kept.end(), children_.begin() + static_cast<ptrdiff_t>(node.firstChild));
  node.childCount = static_cast<int32_t>(kept.size());
}

XmlNode NodeStore::Materialize(int32_t k) const {
  const NodeRecord& record = Node(k);
  XmlNode node;
  node.name = Text(View(record.name));
  node.text = Text(View(record.text));
  node.attributes.Reserve(record.attributeCount);
  for (const AttributeRecord& attribute : Attributes(record))
    node.attributes.Append(XmlAttribute{Text(View(attribute.name)), Text(View(attribute.value))});
  const std::span<const int32_t> children = Children(record);
  node.children.Reserve(record.childCount);
  for (int32_t child : children)
    node.children.Append(child);
  node.parent = record.parent;
  node.number = record.number;
  return node;
}

void NodeStore::InstallNodes(const Array<XmlNode>& nodes) {
  ClearNodes();
  parsed_.clear();
  nodes_.reserve(static_cast<size_t>(nodes.Count()));
  for (const XmlNode& node : nodes) {
    NodeRecord& record = AppendNode();
    record.name = Keep(node.name.view());
    record.text = Keep(node.text.view());
    KeepAttributes(record, node.attributes);
    record.firstChild = children_.size();
    record.childCount = node.children.Count();
    record.childCapacity = record.childCount;
    children_.insert(children_.end(), node.children.begin(), node.children.end());
    record.parent = node.parent;
    record.number = node.number;
  }
}

void NodeStore::Clear() {
  parsed_.clear();
  arena_.clear();
  nodes_.clear();
  attributes_.clear();
  children_.clear();
  sections_.clear();
  sectionBytes_ = 0;
  wastedBytes_ = 0;
  wastedAttributes_ = 0;
  wastedChildren_ = 0;
  // The array object itself stays, so that a reference to it shows the empty list.
  sectionsArray_.Clear();
}

void NodeStore::ReclaimWaste() {
  // A compaction reads every record and copies every arena byte and pool entry, so it waits
  // until the waste is half of all that: its cost is then paid by the edits that made it.
  const size_t waste = wastedBytes_ + wastedAttributes_ + wastedChildren_;
  const size_t total = arena_.size() + attributes_.size() + children_.size() + nodes_.size();
  if (waste > kSmallWaste && waste * 2 > total) Compact(true);
}

void NodeStore::Compact(bool keepNodes) {
  std::string arena;
  arena.reserve(arena_.size() - std::min(wastedBytes_, arena_.size()));
  auto move = [&](Span span) {
    if ((span.offset & Span::kInArena) == 0) return span;
    const Span moved{arena.size() | Span::kInArena, span.length};
    arena.append(View(span));
    return moved;
  };
  std::vector<SectionSpans> sections;
  sections.reserve(sections_.size());
  for (const SectionSpans& section : sections_) {
    const Span whole = move(section.whole);
    sections.push_back(
        {whole, section.text.length == 0 ? Span() : Span{whole.offset, section.text.length}});
  }
  std::vector<AttributeRecord> attributes;
  std::vector<int32_t> children;
  if (keepNodes) {
    attributes.reserve(attributes_.size() - std::min(wastedAttributes_, attributes_.size()));
    children.reserve(children_.size() - std::min(wastedChildren_, children_.size()));
    for (NodeRecord& record : nodes_) {
      record.name = move(record.name);
      record.text = move(record.text);
      const std::span<const AttributeRecord> kept = Attributes(record);
      record.firstAttribute = attributes.size();
      for (const AttributeRecord& attribute : kept)
        attributes.push_back({move(attribute.name), move(attribute.value)});
      const std::span<const int32_t> listed = Children(record);
      record.firstChild = children.size();
      record.childCapacity = record.childCount;
      children.insert(children.end(), listed.begin(), listed.end());
    }
  }
  arena_ = std::move(arena);
  sections_ = std::move(sections);
  attributes_ = std::move(attributes);
  children_ = std::move(children);
  wastedBytes_ = 0;
  wastedAttributes_ = 0;
  wastedChildren_ = 0;
}

}  // namespace quorvane::xml_detail
