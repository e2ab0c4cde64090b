// The invariants of a CStack as one check, for the tests and fuzzers that look into lists after
// whatever they did to them (including runs in which an allocation failed). It allocates nothing,
// so it may run inside an allocation-failure loop.
#pragma once

#include <cstdint>

#include "containers/CStack.h"

namespace ai {

// Null when every invariant holds, otherwise the first one broken, in words:
// - growBy is positive;
// - 0 <= count <= capacity;
// - items is null exactly when capacity is 0;
// - capacity is a multiple of growBy (every array is made in whole steps);
// - no more than 2 * growBy places are free: beyond that the list would have shrunk its array.
template <typename Entry>
const char* BrokenCStackInvariant(const CStack<Entry>& list) noexcept {
  if (list.growBy <= 0) return "growBy is not positive";
  if (list.count < 0) return "count is negative";
  if (list.count > list.capacity) return "count exceeds capacity";
  if ((list.items == nullptr) != (list.capacity == 0)) {
    return "items is null but capacity is not 0, or the other way round";
  }
  if (list.capacity % list.growBy != 0) return "capacity is not a multiple of growBy";
  if (static_cast<std::int64_t>(list.capacity) - list.count > 2 * std::int64_t{list.growBy}) {
    return "more than 2 * growBy places are free";
  }
  return nullptr;
}

}  // namespace ai
