// Editing the table in place. A node keeps its number for life; released numbers go to
// freeNumbers and AddNode hands them out again in the order of release.
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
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

XmlDocument::Unlinking XmlDocument::PrepareUnlink(int32_t parent, int32_t position) {
  Unlinking unlinking;
  if (position <= 0) return unlinking;
  unlinking.parent = parent;
  unlinking.position = position;
  const int32_t count = nodes.Node(parent).childCount;
  auto [it, added] = removedChildren.try_emplace(parent);
  unlinking.removed = &it->second;
  unlinking.addedEntry = added;
  try {
    RemovedEntries& removed = it->second;
    // Unmarked room at the end changes nothing the list shows.
    if (removed.at.size() < static_cast<size_t>(count)) {
      removed.at.resize(static_cast<size_t>(count), false);
    }
    if ((removed.count + 1) * 2 > count) {
      // Half the list will be marked: compacting it now costs no more than the deletions so
      // far did.
      Array<int32_t> kept;
      kept.Reserve(count - removed.count - 1);
      const std::span<const int32_t> children = nodes.Children(nodes.Node(parent));
      for (int32_t i = 1; i <= count; ++i) {
        if (i != position && !IsRemoved(&removed, i))
          kept.Append(children[static_cast<size_t>(i - 1)]);
      }
      unlinking.kept = std::move(kept);
    }
  } catch (...) {
    CancelUnlink(unlinking);
    throw;
  }
  return unlinking;
}

void XmlDocument::CancelUnlink(Unlinking& unlinking) noexcept {
  if (unlinking.addedEntry) removedChildren.erase(unlinking.parent);
  unlinking = Unlinking();
}

void XmlDocument::CommitUnlink(Unlinking& unlinking) noexcept {
  if (unlinking.position <= 0) return;
  const int32_t parent = unlinking.parent;
  if (!unlinking.kept) {
    unlinking.removed->at[static_cast<size_t>(unlinking.position - 1)] = true;
    ++unlinking.removed->count;
    return;
  }
  const Array<int32_t>& kept = *unlinking.kept;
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
  // They are dropped with the number taken, once the node is in place.
  size_t skipped = 0;
  while (skipped < freeNumbers.size() &&
         (freeNumbers[skipped] < 1 || freeNumbers[skipped] > nodes.Count())) {
    ++skipped;
  }
  const bool reused = skipped < freeNumbers.size();
  const int32_t k = reused ? freeNumbers[skipped] : nodes.Count() + 1;
  // An entry for a number that is not in its parent's list yet reads as "no position", so the
  // cache may grow before the node is added.
  if (!slotOf.empty() && slotOf.size() <= static_cast<size_t>(k)) {
    slotOf.resize(static_cast<size_t>(k) + 1, 0);
  }
  nodes.AddChild(parent, k);
  // Nothing below allocates.
  for (size_t i = 0; i < skipped + (reused ? 1 : 0); ++i)
    PopFree();
  if (reused) removedChildren.erase(k);
  if (!slotOf.empty()) slotOf[static_cast<size_t>(k)] = nodes.Node(parent).childCount;
  return k;
}

void XmlDocument::SetNode(int32_t number, std::optional<Text> name, std::optional<Text> text,
                          std::optional<Array<XmlAttribute>> attributes) {
  const int32_t index = LiveIndex(number);
  if (index == 0) return;
  auto view = [](const std::optional<Text>& part) {
    return part ? std::optional<std::string_view>(part->view()) : std::nullopt;
  };
  nodes.SetParts(index, view(name), view(text), attributes ? &*attributes : nullptr);
}

int32_t XmlDocument::DeleteNode(int32_t number) {
  const int32_t status = CheckNode(number);
  if (status <= 0) return status;
  // A node without a parent (a second top-level element, or a child of an element that never
  // ended) sits in no children list, so there is nothing to unlink.
  const int32_t parent = nodes.Node(number).parent;
  int32_t position = 0;
  if (parent >= 1 && parent <= nodes.Count()) position = ChildPosition(parent, number);
  Unlinking unlinking = PrepareUnlink(parent, position);
  try {
    ReleaseSubtree(number);
  } catch (...) {
    CancelUnlink(unlinking);
    throw;
  }
  CommitUnlink(unlinking);
  return 1;
}

void XmlDocument::ReleaseNode(int32_t number) {
  const bool live = CheckNode(number) >= 0;
  ReleaseSubtree(number);
  // Released from outside DeleteNode, the number stays in its parent's list, and reusing it
  // there lists it twice: the one-position-per-node cache no longer holds, and DeleteNode must
  // search for the first occurrence as it does in an imported table.
  if (live) {
    trustedTree = false;
    slotOf.clear();
  }
}

void XmlDocument::ReleaseSubtree(int32_t number) {
  // Pre-order with an explicit stack: the node, then each child followed by its descendants.
  // A number that is no longer live is skipped, so a cyclic imported table cannot loop and no
  // number enters the free list twice.
  const size_t releasedBefore = freeNumbers.size();
  try {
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
  } catch (...) {
    while (freeNumbers.size() > releasedBefore)
      UnpushFree();
    throw;
  }
}

void XmlDocument::ExportNodes(Array<XmlNode>& nodesOut, Array<int32_t>& freeNumbersOut,
                              int32_t& rootOut) const {
  // Both copies are made before either variable is replaced.
  Array<XmlNode> copies;
  copies.Reserve(nodes.Count());
  for (int32_t k = 1; k <= nodes.Count(); ++k)
    copies.Append(nodes.Materialize(k));
  for (const auto& [index, removed] : removedChildren)
    copies[index].children = VisibleChildren(index);
  Array<int32_t> freeOut;
  freeOut.Reserve(static_cast<int32_t>(freeNumbers.size()));
  for (int32_t number : freeNumbers)
    freeOut.Append(number);
  nodesOut = std::move(copies);
  freeNumbersOut = std::move(freeOut);
  rootOut = root;
}

void XmlDocument::ImportNodes(const Array<XmlNode>& nodesIn, const Array<int32_t>& freeNumbersIn,
                              int32_t rootIn) {
  // Everything is copied before anything is replaced: the arguments may be views of this very
  // document, and running out of memory part-way must leave it as it was. The new store has
  // no sections, raw data or marker, as after Clear.
  xml_detail::NodeStore nodesCopy;
  nodesCopy.InstallNodes(nodesIn);
  std::deque<int32_t> freeCopy(freeNumbersIn.begin(), freeNumbersIn.end());
  std::unordered_map<int32_t, int32_t> countCopy;
  for (int32_t number : freeCopy)
    ++countCopy[number];
  nodes = std::move(nodesCopy);
  // Nothing below allocates.
  rawData = Bytes();
  cdataMarker = Bytes();
  freeNumbers = std::move(freeCopy);
  freeCount = std::move(countCopy);
  root = rootIn;
  ResetEditing(false);
}

}  // namespace quorvane
