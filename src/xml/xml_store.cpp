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

NodeStore& NodeStore::operator=(NodeStore&& other) {
  if (this != &other) {
    // This store's own array form may be held by a caller: it must show the new sections. It
    // is built first, so that nothing has moved yet if that runs out of memory.
    Array<Bytes> shown;
    if (sectionsArrayInUse_) shown = other.BuildSectionsArray();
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
    sectionsArray_ = std::move(shown);
  }
  return *this;
}

void NodeStore::AppendSection(std::string_view content, bool zeroFree) {
  const size_t end = arena_.size();
  const size_t offset = end | Span::kInArena;
  const std::string_view text = zeroFree ? content : UpToZero(content);
  Bytes copy;
  if (sectionsArrayInUse_) copy = Bytes(content);
  sections_.push_back(
      {Span{offset, content.size()}, StripsToNothing(text) ? Span() : Span{offset, text.size()}});
  try {
    arena_.append(content);
    if (sectionsArrayInUse_) sectionsArray_.Append(std::move(copy));
  } catch (...) {
    sections_.pop_back();
    arena_.resize(end);
    throw;
  }
  sectionBytes_ += content.size();
}

void NodeStore::DropSectionsAfter(int32_t count) noexcept {
  if (count >= SectionCount()) return;
  const size_t from = static_cast<size_t>(count);
  for (size_t k = from; k < sections_.size(); ++k)
    sectionBytes_ -= sections_[k].whole.length;
  arena_.resize(sections_[from].whole.offset & ~Span::kInArena);
  sections_.resize(from);
  if (sectionsArrayInUse_) {
    while (sectionsArray_.Count() > count)
      sectionsArray_.RemoveAt(sectionsArray_.Count());
  }
}

const Array<Bytes>& NodeStore::SectionsArray() const {
  if (!sectionsArrayInUse_) {
    sectionsArray_ = BuildSectionsArray();
    sectionsArrayInUse_ = true;
  }
  return sectionsArray_;
}

Array<Bytes> NodeStore::BuildSectionsArray() const {
  Array<Bytes> built;
  built.Reserve(SectionCount());
  for (int32_t k = 1; k <= SectionCount(); ++k)
    built.Append(Bytes(Section(k)));
  return built;
}

void NodeStore::ClearNodes() {
  // Texts that editing or import put into the arena go with their records.
  if (arena_.size() != sectionBytes_) {
    Compact(false);
    return;
  }
  nodes_.clear();
  attributes_.clear();
  children_.clear();
  wastedBytes_ = 0;
  wastedAttributes_ = 0;
  wastedChildren_ = 0;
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

NodeStore::Ends NodeStore::CurrentEnds() const {
  return Ends{arena_.size(), nodes_.size(),     attributes_.size(), children_.size(),
              wastedBytes_,  wastedAttributes_, wastedChildren_};
}

void NodeStore::RestoreEnds(const Ends& ends) noexcept {
  // Everything an edit adds goes to these ends, so cutting back to them drops it; shrinking
  // allocates nothing.
  arena_.resize(ends.arena);
  nodes_.resize(ends.nodes);
  attributes_.resize(ends.attributes);
  children_.resize(ends.children);
  wastedBytes_ = ends.wastedBytes;
  wastedAttributes_ = ends.wastedAttributes;
  wastedChildren_ = ends.wastedChildren;
}

void NodeStore::SetParts(int32_t k, std::optional<std::string_view> name,
                         std::optional<std::string_view> text,
                         const Array<XmlAttribute>* attributes) {
  const Ends ends = CurrentEnds();
  const NodeRecord old = Node(k);
  try {
    // The new parts are kept at the ends first; the record refers to them only once they all
    // are, and its old parts become waste then.
    NodeRecord updated = old;
    if (name) updated.name = Keep(*name);
    if (text) updated.text = Keep(*text);
    if (attributes) KeepAttributes(updated, *attributes);
    if (name) AddWaste(old.name);
    if (text) AddWaste(old.text);
    if (attributes) WasteAttributes(old);
    Node(k) = updated;
    // The rebuild swaps in a new store only once it is complete, so when it runs out of
    // memory the edit is undone below like any other part of it.
    ReclaimWaste();
  } catch (...) {
    Node(k) = old;
    RestoreEnds(ends);
    throw;
  }
}

void NodeStore::AddChild(int32_t parent, int32_t k) {
  const Ends ends = CurrentEnds();
  const bool reused = k <= Count();
  // Where the parent's list will lie; no record changes before the pools have grown.
  size_t firstChild = Node(parent).firstChild;
  int32_t capacity = Node(parent).childCapacity;
  const int32_t count = Node(parent).childCount;
  try {
    const size_t end = firstChild + static_cast<size_t>(count);
    if (count < capacity) {
      // Room past the list's end belongs to no other list.
      children_[end] = k;
    } else if (end == children_.size()) {
      // The list ends the pool: it grows there in place.
      children_.push_back(k);
      ++capacity;
    } else {
      // Otherwise it moves to the pool's end with room to double, so that a list that keeps
      // growing is moved a logarithmic number of times.
      const size_t room = std::max<size_t>(4, static_cast<size_t>(count) * 2);
      const size_t first = children_.size();
      children_.resize(first + room);
      std::copy_n(children_.begin() + static_cast<ptrdiff_t>(firstChild), count,
                  children_.begin() + static_cast<ptrdiff_t>(first));
      children_[first + static_cast<size_t>(count)] = k;
      wastedChildren_ += static_cast<size_t>(capacity);
      firstChild = first;
      capacity = static_cast<int32_t>(room);
    }
    if (!reused) {
      NodeRecord node;
      node.number = k;
      nodes_.push_back(node);
    }
  } catch (...) {
    RestoreEnds(ends);
    throw;
  }

  // Nothing below allocates but the rebuild, and what it would have to undo is kept here.
  NodeRecord& list = Node(parent);
  const size_t oldFirstChild = list.firstChild;
  const int32_t oldCapacity = list.childCapacity;
  list.firstChild = firstChild;
  list.childCapacity = capacity;
  list.childCount = count + 1;
  NodeRecord& child = Node(k);
  const NodeRecord oldChild = child;
  if (reused) {
    WasteTexts(child);
    WasteAttributes(child);
    child.name = Span();
    child.text = Span();
    child.attributeCount = 0;
    child.childCount = 0;
  }
  child.parent = parent;
  try {
    ReclaimWaste();
  } catch (...) {
    // A failed rebuild has changed nothing.
    Node(k) = oldChild;
    NodeRecord& undone = Node(parent);
    undone.firstChild = oldFirstChild;
    undone.childCapacity = oldCapacity;
    undone.childCount = count;
    RestoreEnds(ends);
    throw;
  }
}

void NodeStore::WasteTexts(const NodeRecord& node) {
  AddWaste(node.name);
  AddWaste(node.text);
}

void NodeStore::WasteAttributes(const NodeRecord& node) {
  for (const AttributeRecord& old : Attributes(node)) {
    AddWaste(old.name);
    AddWaste(old.value);
  }
  wastedAttributes_ += static_cast<size_t>(node.attributeCount);
}

void NodeStore::KeepAttributes(NodeRecord& node, const Array<XmlAttribute>& attributes) {
  node.firstAttribute = attributes_.size();
  node.attributeCount = attributes.Count();
  for (const XmlAttribute& attribute : attributes) {
    const Span name = Keep(attribute.name.view());
    AppendAttribute(name, Keep(attribute.value.view()));
  }
}

void NodeStore::ShrinkChildren(int32_t k, std::span<const int32_t> kept) noexcept {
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

void NodeStore::Clear() noexcept {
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
  // Built aside: no record changes before every allocation has succeeded.
  std::string arena;
  arena.reserve(arena_.size() - std::min(wastedBytes_, arena_.size()));
  auto copy = [&](Span span) {
    if ((span.offset & Span::kInArena) == 0) return span;
    const Span moved{arena.size() | Span::kInArena, span.length};
    arena.append(View(span));
    return moved;
  };
  std::vector<SectionSpans> sections;
  sections.reserve(sections_.size());
  for (const SectionSpans& section : sections_) {
    const Span whole = copy(section.whole);
    sections.push_back(
        {whole, section.text.length == 0 ? Span() : Span{whole.offset, section.text.length}});
  }
  const size_t textsStart = arena.size();
  std::vector<AttributeRecord> attributes;
  std::vector<int32_t> children;
  if (keepNodes) {
    // Every record's name and text first, in table order, so that their new places can be
    // worked out again below without being written down.
    for (const NodeRecord& record : nodes_) {
      copy(record.name);
      copy(record.text);
    }
    attributes.reserve(attributes_.size() - std::min(wastedAttributes_, attributes_.size()));
    children.reserve(children_.size() - std::min(wastedChildren_, children_.size()));
    for (const NodeRecord& record : nodes_) {
      for (const AttributeRecord& attribute : Attributes(record))
        attributes.push_back({copy(attribute.name), copy(attribute.value)});
      const std::span<const int32_t> listed = Children(record);
      children.insert(children.end(), listed.begin(), listed.end());
    }
  }

  // Nothing below allocates.
  if (keepNodes) {
    size_t next = textsStart;
    auto place = [&](Span span) {
      if ((span.offset & Span::kInArena) == 0) return span;
      const Span moved{next | Span::kInArena, span.length};
      next += span.length;
      return moved;
    };
    size_t firstAttribute = 0;
    size_t firstChild = 0;
    for (NodeRecord& record : nodes_) {
      record.name = place(record.name);
      record.text = place(record.text);
      record.firstAttribute = firstAttribute;
      firstAttribute += static_cast<size_t>(record.attributeCount);
      record.firstChild = firstChild;
      firstChild += static_cast<size_t>(record.childCount);
      record.childCapacity = record.childCount;
    }
  } else {
    nodes_.clear();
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
