// A hint to the memory system about a large answer buffer, one file per platform.
#pragma once

#include <string>

namespace quorvane::net {

// Asks for the pages of `bytes`' reserved capacity to be made ready before they are written,
// when that is cheaper than a page fault per page. Only a hint: it changes no byte and may do
// nothing at all.
void MapInAdvance(std::string& bytes);

}  // namespace quorvane::net
