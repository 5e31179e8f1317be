/*
 * Maps three pages read-write and revokes access to the outer two, leaving the middle page as the
 * usable range; valid() stays false if either revocation fails.
 */
#include <sys/mman.h>
#include <unistd.h>

#include "fenced_page.h"

namespace quorvane::test_support {

FencedPage::FencedPage() {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapped =
      mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return;
  mapped_ = mapped;
  size_ = page;
  char* const base = static_cast<char*>(mapped);
  if (mprotect(base, page, PROT_NONE) == 0 && mprotect(base + 2 * page, page, PROT_NONE) == 0)
    begin_ = base + page;
}

FencedPage::~FencedPage() {
  // size_ is one page, so this unmaps all three, also when protection failed.
  if (mapped_ != nullptr) munmap(mapped_, 3 * size_);
}

}  // namespace quorvane::test_support
