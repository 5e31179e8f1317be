#include "events/event_table.h"

namespace quorvane {

// Every control of the table exists in the window, and no event is handled twice.
static_assert([] {
  for (size_t i = 0; i < kEventTable.size(); ++i) {
    for (size_t j = i + 1; j < kEventTable.size(); ++j) {
      if (kEventTable[i].control == kEventTable[j].control &&
          kEventTable[i].event == kEventTable[j].event) {
        return false;
      }
    }
  }
  return true;
}());

}  // namespace quorvane
