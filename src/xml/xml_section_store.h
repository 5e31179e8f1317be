// The CDATA sections of a document, one after the other in one buffer: a play-address answer
// holds thousands, and a buffer each would cost an allocation each on every load. The buffer's
// memory is kept from load to load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/text.h"

namespace quorvane::xml_detail {

class SectionStore {
 public:
  SectionStore() = default;
  // A new store has handed out no reference yet, so it need not carry the array form.
  SectionStore(const SectionStore& other) : bytes_(other.bytes_), spans_(other.spans_) {}
  SectionStore(SectionStore&& other) noexcept
      : bytes_(std::move(other.bytes_)), spans_(std::move(other.spans_)) {
    other.Clear();
  }
  SectionStore& operator=(const SectionStore& other) {
    if (this != &other) {
      bytes_ = other.bytes_;
      spans_ = other.spans_;
      Refresh();
    }
    return *this;
  }
  SectionStore& operator=(SectionStore&& other) noexcept {
    if (this != &other) {
      bytes_ = std::move(other.bytes_);
      spans_ = std::move(other.spans_);
      other.Clear();
      Refresh();
    }
    return *this;
  }

  int32_t Count() const { return static_cast<int32_t>(spans_.size()); }
  // Section k's content, for 1 <= k <= Count().
  std::string_view View(int32_t k) const {
    const Span& span = spans_[static_cast<size_t>(k - 1)];
    return std::string_view(bytes_).substr(span.offset, span.length);
  }
  void Append(std::string_view content) {
    spans_.push_back(Span{bytes_.size(), content.size()});
    bytes_.append(content);
    if (arrayInUse_) array_.Append(Bytes(content));
  }
  void Clear() {
    bytes_.clear();
    spans_.clear();
    // The array object itself stays, so that a reference to it shows the empty list.
    array_.Clear();
  }
  // The sections as an array of their own, built on first need. From then on it is kept in
  // step with every change, since a caller may hold the reference handed out here.
  const Array<Bytes>& AsArray() const {
    if (!arrayInUse_) {
      arrayInUse_ = true;
      Refresh();
    }
    return array_;
  }

 private:
  struct Span {
    size_t offset = 0;
    size_t length = 0;
  };
  void Refresh() const {
    array_.Clear();
    if (!arrayInUse_) return;
    array_.Reserve(Count());
    for (int32_t k = 1; k <= Count(); ++k)
      array_.Append(Bytes(View(k)));
  }

  std::string bytes_;
  std::vector<Span> spans_;
  mutable Array<Bytes> array_;
  mutable bool arrayInUse_ = false;
};

}  // namespace quorvane::xml_detail
