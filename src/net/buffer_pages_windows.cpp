#include "net/buffer_pages.h"

namespace quorvane::net {

// Windows commits a heap block's pages as the allocator hands them out; there is nothing
// cheaper to ask for here.
void MapInAdvance(std::string&) {}

}  // namespace quorvane::net
