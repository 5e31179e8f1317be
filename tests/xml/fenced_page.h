// One readable and writable page of memory between two that cannot be touched, so that a scan
// that reads one byte past its data stops the test. One file per platform.
#pragma once

#include <cstddef>

namespace quorvane::test_support {

class FencedPage {
 public:
  FencedPage();  // valid() tells whether the pages could be had
  ~FencedPage();
  FencedPage(const FencedPage&) = delete;
  FencedPage& operator=(const FencedPage&) = delete;

  bool valid() const { return begin_ != nullptr; }
  char* begin() const { return begin_; }
  char* end() const { return begin_ + size_; }

 private:
  void* mapped_ = nullptr;
  char* begin_ = nullptr;
  size_t size_ = 0;
};

}  // namespace quorvane::test_support
