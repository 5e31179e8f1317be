// Editing the table in place. A node keeps its number for life; released numbers go to
// freeNumbers and AddNode hands them out again in the order of release.
#include <span>
#include <vector>

#include "xml/xml_document.h"

namespace quorvane {

void XmlDocument::ResetEditing(bool trusted) {
  removedChildren.clear();
  trustedTree = trusted;
  slotOf.clear();
}

const XmlDocument::RemovedEntries* XmlDocument::RemovedOf(int32_t index) const {
  if (removedChildren.empty()) return nullptr;
  const auto it = removedChildren.find(index);
  return it == removedChildren.end() ? nullptr : &it->second;
}

Array<int32_t> XmlDocument::VisibleChildren(int32_t index) const {
  const std::span<const int32_t> children = nodes.Children(nodes.Node(index));
  const RemovedEntries* removed = RemovedOf(index);
  Array<int32_t> visible;
  visible.Reserve(static_cast<int32_t>(children.size()) - (removed ? removed->count : 0));
  for (size_t i = 0; i < children.size(); ++i) {
    if (!IsRemoved(removed, static_cast<int32_t>(i + 1))) visible.Append(children[i]);
  }
  return visible;
}

int32_t XmlDocument::ChildPosition(int32_t parent, int32_t number) {
  if (trustedTree) {
    if (slotOf.empty()) {
      // Built once, on the first deletion: a load need not pay for it.
      slotOf.assign(static_cast<size_t>(nodes.Count()) + 1, 0);
      for (int32_t p = 1; p <= nodes.Count(); ++p) {
        const std::span<const int32_t> children = nodes.Children(nodes.Node(p));
        const RemovedEntries* removed = RemovedOf(p);
        for (int32_t i = 1; i <= static_cast<int32_t>(children.size()); ++i) {
          const int32_t c = children[static_cast<size_t>(i - 1)];
          if (c < 1 || c > nodes.Count() || nodes.Node(c).parent != p || IsRemoved(removed, i)) {
            continue;
          }
          if (slotOf[static_cast<size_t>(c)] == 0) slotOf[static_cast<size_t>(c)] = i;
        }
      }
    }
    return static_cast<size_t>(number) < slotOf.size() ? slotOf[static_cast<size_t>(number)] : 0;
  }
  const std::span<const int32_t> children = nodes.Children(nodes.Node(parent));
  const RemovedEntries* removed = RemovedOf(parent);
  for (int32_t i = 1; i <= static_cast<int32_t>(children.size()); ++i) {
    if (children[static_cast<size_t>(i - 1)] == number && !IsRemoved(removed, i)) return i;
  }
  return 0;
}

void XmlDocument::RemoveChildAt(int32_t parent, int32_t position) {
  const int32_t count = nodes.Node(parent).childCount;
  RemovedEntries& removed = removedChildren[parent];
  if (removed.at.size() < static_cast<size_t>(count)) {
    removed.at.resize(static_cast<size_t>(count), false);
  }
  removed.at[static_cast<size_t>(position - 1)] = true;
  ++removed.count;
  if (removed.count * 2 <= count) return;
  // Half the list is marked: compacting it now costs no more than the deletions so far did.
  const Array<int32_t> kept = VisibleChildren(parent);
  removedChildren.erase(parent);
  nodes.ShrinkChildren(parent, std::span<const int32_t>(kept.begin(), kept.end()));
  if (!slotOf.empty()) {
    for (int32_t i = 1; i <= kept.Count(); ++i) {
      const int32_t c = kept[i];
      if (c >= 1 && c <= nodes.Count() && nodes.Node(c).parent == parent) {
        slotOf[static_cast<size_t>(c)] = i;
      }
    }
  }
}

int32_t XmlDocument::AddNode(int32_t parent) {
  if (parent == 0) parent = root;
  if (CheckNode(parent) < 0) return -1;

  // An imported free list may hold numbers outside the table; they name no entry to reuse.
  while (!freeNumbers.empty() && (freeNumbers.front() < 1 || freeNumbers.front() > nodes.Count())) {
    PopFree();
  }
  int32_t k;
  if (!freeNumbers.empty()) {
    k = PopFree();
    nodes.Reset(k, parent);
    removedChildren.erase(k);
  } else {
    k = nodes.Count() + 1;
    xml_detail::NodeRecord node;
    node.parent = parent;
    node.number = k;
    nodes.AppendNode(node);
  }
  nodes.AppendChild(parent, k);
  if (!slotOf.empty()) {
    if (slotOf.size() <= static_cast<size_t>(k)) slotOf.resize(static_cast<size_t>(k) + 1, 0);
    slotOf[static_cast<size_t>(k)] = nodes.Node(parent).childCount;
  }
  return k;
}

void XmlDocument::SetNode(int32_t number, std::optional<Text> name, std::optional<Text> text,
                          std::optional<Array<XmlAttribute>> attributes) {
  const int32_t index = LiveIndex(number);
  if (index == 0) return;
  if (name) nodes.SetName(index, name->view());
  if (text) nodes.SetText(index, text->view());
  if (attributes) nodes.SetAttributes(index, *attributes);
}

int32_t XmlDocument::DeleteNode(int32_t number) {
  const int32_t status = CheckNode(number);
  if (status <= 0) return status;
  // A node without a parent (a second top-level element, or a child of an element that never
  // ended) sits in no children list, so there is nothing to unlink.
  const int32_t parent = nodes.Node(number).parent;
  if (parent >= 1 && parent <= nodes.Count()) {
    const int32_t position = ChildPosition(parent, number);
    if (position > 0) RemoveChildAt(parent, position);
  }
  ReleaseSubtree(number);
  return 1;
}

void XmlDocument::ReleaseNode(int32_t number) {
  // Released from outside DeleteNode, the number stays in its parent's list, and reusing it
  // there lists it twice: the one-position-per-node cache no longer holds, and DeleteNode must
  // search for the first occurrence as it does in an imported table.
  if (CheckNode(number) >= 0) {
    trustedTree = false;
    slotOf.clear();
  }
  ReleaseSubtree(number);
}

void XmlDocument::ReleaseSubtree(int32_t number) {
  // Pre-order with an explicit stack: the node, then each child followed by its descendants.
  // A number that is no longer live is skipped, so a cyclic imported table cannot loop and no
  // number enters the free list twice.
  std::vector<int32_t> pending{number};
  while (!pending.empty()) {
    const int32_t n = pending.back();
    pending.pop_back();
    if (CheckNode(n) < 0) continue;
    PushFree(n);
    const std::span<const int32_t> children = nodes.Children(nodes.Node(n));
    const RemovedEntries* removed = RemovedOf(n);
    for (int32_t i = static_cast<int32_t>(children.size()); i >= 1; --i) {
      if (!IsRemoved(removed, i)) pending.push_back(children[static_cast<size_t>(i - 1)]);
    }
  }
}

void XmlDocument::ExportNodes(Array<XmlNode>& nodesOut, Array<int32_t>& freeNumbersOut,
                              int32_t& rootOut) const {
  Array<XmlNode> copies;
  copies.Reserve(nodes.Count());
  for (int32_t k = 1; k <= nodes.Count(); ++k)
    copies.Append(nodes.Materialize(k));
  for (const auto& [index, removed] : removedChildren)
    copies[index].children = VisibleChildren(index);
  nodesOut = std::move(copies);
  Array<int32_t> freeOut;
  freeOut.Reserve(static_cast<int32_t>(freeNumbers.size()));
  for (int32_t number : freeNumbers)
    freeOut.Append(number);
  freeNumbersOut = std::move(freeOut);
  rootOut = root;
}

void XmlDocument::ImportNodes(const Array<XmlNode>& nodesIn, const Array<int32_t>& freeNumbersIn,
                              int32_t rootIn) {
  // Copied before Clear, in case the arguments are views of this very document.
  xml_detail::NodeStore nodesCopy;
  nodesCopy.InstallNodes(nodesIn);
  std::deque<int32_t> freeCopy(freeNumbersIn.begin(), freeNumbersIn.end());
  Clear();
  nodes = std::move(nodesCopy);
  freeNumbers = std::move(freeCopy);
  for (int32_t number : freeNumbers)
    ++freeCount[number];
  root = rootIn;
  ResetEditing(false);
}

}  // namespace quorvane
