// The node store: appending, replacing with waste reclaimed, and copies in and out.
#include "xml/xml_store.h"

#include <algorithm>

#include "xml/xml_document.h"
#include "xml/xml_pieces.h"

namespace quorvane::xml_detail {
namespace {

// Below this, waste is not worth a pass over the store.
constexpr size_t kSmallWaste = 4096;

}  // namespace

Span NodeStore::Keep(std::string_view bytes) {
  bytes = UpToZero(bytes);
  const Span span{bytes_.size(), bytes.size()};
  bytes_.append(bytes);
  return span;
}

void NodeStore::AppendChildList(NodeRecord& node, std::span<const int32_t> numbers) {
  node.firstChild = children_.size();
  node.childCount = static_cast<int32_t>(numbers.size());
  node.childCapacity = node.childCount;
  children_.insert(children_.end(), numbers.begin(), numbers.end());
}

void NodeStore::ReplaceSpan(Span& span, std::string_view bytes) {
  wastedBytes_ += span.length;
  span = Keep(bytes);
  ReclaimWaste();
}

void NodeStore::SetName(int32_t k, std::string_view name) { ReplaceSpan(Node(k).name, name); }

void NodeStore::SetText(int32_t k, std::string_view text) { ReplaceSpan(Node(k).text, text); }

void NodeStore::SetAttributes(int32_t k, const Array<XmlAttribute>& attributes) {
  NodeRecord& node = Node(k);
  for (const AttributeRecord& old : Attributes(node))
    wastedBytes_ += old.name.length + old.value.length;
  wastedAttributes_ += static_cast<size_t>(node.attributeCount);
  node.firstAttribute = attributes_.size();
  node.attributeCount = attributes.Count();
  for (const XmlAttribute& attribute : attributes) {
    const Span name = Keep(attribute.name.view());
    AppendAttribute(name, Keep(attribute.value.view()));
  }
  ReclaimWaste();
}

void NodeStore::Reset(int32_t k, int32_t parent) {
  NodeRecord& node = Node(k);
  wastedBytes_ += node.name.length + node.text.length;
  for (const AttributeRecord& old : Attributes(node))
    wastedBytes_ += old.name.length + old.value.length;
  wastedAttributes_ += static_cast<size_t>(node.attributeCount);
  node.name = Span();
  node.text = Span();
  node.attributeCount = 0;
  node.childCount = 0;
  node.parent = parent;
  ReclaimWaste();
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
  std::copy(kept.begin(), kept.end(),
            children_.begin() + static_cast<ptrdiff_t>(node.firstChild));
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

NodeStore NodeStore::FromNodes(const Array<XmlNode>& nodes) {
  NodeStore store;
  store.nodes_.reserve(static_cast<size_t>(nodes.Count()));
  for (const XmlNode& node : nodes) {
    NodeRecord& record = store.AppendNode();
    record.name = store.Keep(node.name.view());
    record.text = store.Keep(node.text.view());
    record.firstAttribute = store.attributes_.size();
    record.attributeCount = node.attributes.Count();
    for (const XmlAttribute& attribute : node.attributes) {
      const Span name = store.Keep(attribute.name.view());
      store.AppendAttribute(name, store.Keep(attribute.value.view()));
    }
    record.firstChild = store.children_.size();
    record.childCount = node.children.Count();
    record.childCapacity = record.childCount;
    store.children_.insert(store.children_.end(), node.children.begin(), node.children.end());
    record.parent = node.parent;
    record.number = node.number;
  }
  return store;
}

void NodeStore::Clear() {
  bytes_.clear();
  nodes_.clear();
  attributes_.clear();
  children_.clear();
  wastedBytes_ = 0;
  wastedAttributes_ = 0;
  wastedChildren_ = 0;
}

void NodeStore::ReclaimWaste() {
  // A compaction reads every record and copies every byte and pool entry, so it waits until
  // the waste is half of all that: its cost is then paid by the edits that made the waste.
  const size_t waste = wastedBytes_ + wastedAttributes_ + wastedChildren_;
  const size_t total = bytes_.size() + attributes_.size() + children_.size() + nodes_.size();
  if (waste > kSmallWaste && waste * 2 > total) Compact();
}

void NodeStore::Compact() {
  // Every record keeps its contents, released ones included: they are exported as they are.
  NodeStore fresh;
  fresh.bytes_.reserve(bytes_.size() - std::min(wastedBytes_, bytes_.size()));
  fresh.attributes_.reserve(attributes_.size() - std::min(wastedAttributes_, attributes_.size()));
  fresh.children_.reserve(children_.size() - std::min(wastedChildren_, children_.size()));
  fresh.nodes_ = nodes_;
  for (NodeRecord& record : fresh.nodes_) {
    record.name = fresh.Keep(View(record.name));
    record.text = fresh.Keep(View(record.text));
    const std::span<const AttributeRecord> attributes = Attributes(record);
    record.firstAttribute = fresh.attributes_.size();
    for (const AttributeRecord& attribute : attributes) {
      const Span name = fresh.Keep(View(attribute.name));
      fresh.AppendAttribute(name, fresh.Keep(View(attribute.value)));
    }
    const std::span<const int32_t> children = Children(record);
    record.firstChild = fresh.children_.size();
    record.childCapacity = record.childCount;
    fresh.children_.insert(fresh.children_.end(), children.begin(), children.end());
  }
  *this = std::move(fresh);
}

}  // namespace quorvane::xml_detail
