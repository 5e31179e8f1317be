#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "net/buffer_pages.h"

namespace quorvane::net {

// A large buffer would otherwise take one page fault per 4 KiB page as it is filled, and on
// 4 KiB pages every copy into it pays for the address translations too. Asking for huge pages
// and mapping the reserved pages in one call is much cheaper. Only hints: on a kernel that does
// not know them, the pages fault in as usual.
void MapInAdvance(std::string& bytes) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kWorthIt = size_t{1} << 20;
  if (bytes.capacity() < kWorthIt) return;
  const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<uintptr_t>(bytes.data());
  const uintptr_t first = (begin + page - 1) / page * page;
  const uintptr_t last = (begin + bytes.capacity()) / page * page;
  if (last <= first) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)bytes;
#endif
}

}  // namespace quorvane::net
