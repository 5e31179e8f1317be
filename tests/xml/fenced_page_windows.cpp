/*
 * Commits three pages read-write, then marks the first and last no-access, so only the middle page
 * between begin() and end() can be touched.
 */
#include <windows.h>

#include "fenced_page.h"

namespace quorvane::test_support {

FencedPage::FencedPage() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  const size_t page = system.dwPageSize;
  void* mapped = VirtualAlloc(nullptr, 3 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
  if (mapped == nullptr) return;
  mapped_ = mapped;
  size_ = page;
  char* const base = static_cast<char*>(mapped);
  DWORD previous;
  if (VirtualProtect(base, page, PAGE_NOACCESS, &previous) &&
      VirtualProtect(base + 2 * page, page, PAGE_NOACCESS, &previous))
    begin_ = base + page;
}

FencedPage::~FencedPage() {
  // Releases the whole three-page block, even when begin_ stayed null.
  if (mapped_ != nullptr) VirtualFree(mapped_, 0, MEM_RELEASE);
}

}  // namespace quorvane::test_support
