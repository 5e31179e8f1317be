// The node table itself: clearing, liveness and the read operations.
#include "xml/xml_document.h"

#include <utility>

namespace quorvane {

XmlDocument& XmlDocument::operator=(const XmlDocument& other) {
  // Copied whole before anything is replaced, so that running out of memory part-way leaves
  // this document as it was.
  if (this != &other) {
    XmlDocument copy(other);
    *this = std::move(copy);
  }
  return *this;
}

XmlDocument::XmlDocument(XmlDocument&& other) : XmlDocument() {
  // A new document has handed out no sections, so the assignment allocates nothing.
  *this = std::move(other);
}

XmlDocument& XmlDocument::operator=(XmlDocument&& other) {
  if (this == &other) return *this;
  // The store first: it is the one member whose move may allocate, and it leaves both
  // documents as they were when it fails. The other moves cannot fail.
  nodes = std::move(other.nodes);
  rawData = std::move(other.rawData);
  cdataMarker = std::move(other.cdataMarker);
  root = other.root;
  freeNumbers = std::move(other.freeNumbers);
  freeCount = std::move(other.freeCount);
  removedChildren = std::move(other.removedChildren);
  trustedTree = other.trustedTree;
  slotOf = std::move(other.slotOf);
  // The writer's marks are clear between calls and stay with each document.
  return *this;
}

void XmlDocument::Clear() noexcept {
  nodes.Clear();
  freeNumbers.clear();
  freeCount.clear();
  ResetEditing(true);
  rawData = Bytes();
  cdataMarker = Bytes();
  root = 0;
}

int32_t XmlDocument::CheckNode(int32_t number) const {
  if (number < 1 || number > nodes.Count()) return -1;
  // The count map mirrors freeNumbers exactly, so this is the list's membership test.
  if (!freeCount.empty() && freeCount.contains(number)) return -1;
  if (number == root) return 0;
  return 1;
}

int32_t XmlDocument::LiveIndex(int32_t number) const {
  if (number == 0) number = root;
  return CheckNode(number) < 0 ? 0 : number;
}

int32_t XmlDocument::GetNode(int32_t number, XmlNode& record) const {
  const int32_t index = LiveIndex(number);
  if (index == 0) return 0;
  XmlNode copy = nodes.Materialize(index);
  if (RemovedOf(index) != nullptr) copy.children = VisibleChildren(index);
  record = std::move(copy);
  return 1;
}

Text XmlDocument::GetNodeName(int32_t number) const {
  if (root == 0) return Text();
  const int32_t index = LiveIndex(number);
  if (index == 0) return Text();
  return Text(nodes.View(nodes.Node(index).name));
}

Bytes XmlDocument::GetRawData() const { return rawData; }

int32_t XmlDocument::GetNodeCount() const { return nodes.Count(); }

void XmlDocument::PushFree(int32_t number) {
  freeNumbers.push_back(number);
  try {
    ++freeCount[number];
  } catch (...) {
    freeNumbers.pop_back();
    throw;
  }
}

void XmlDocument::UnpushFree() noexcept {
  const int32_t number = freeNumbers.back();
  freeNumbers.pop_back();
  if (auto it = freeCount.find(number); it != freeCount.end() && --it->second == 0) {
    freeCount.erase(it);
  }
}

int32_t XmlDocument::PopFree() noexcept {
  const int32_t number = freeNumbers.front();
  freeNumbers.pop_front();
  if (auto it = freeCount.find(number); it != freeCount.end() && --it->second == 0) {
    freeCount.erase(it);
  }
  return number;
}

}  // namespace quorvane
