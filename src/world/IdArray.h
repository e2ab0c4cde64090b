// The id arrays that the host fills in the player and flag queries.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "containers/CheckedArray.h"

namespace ai {

// A non-null array of `size` ids (also for 0) with an overflow-checked byte size, every entry 0.
// The host is to fill every entry; one that does not then reads as id 0 rather than as whatever
// the memory happened to hold.
inline CheckedArray<std::int32_t> MakeIdArray(std::int32_t size) {
  CheckedArray<std::int32_t> ids = MakeCheckedArray<std::int32_t>(static_cast<std::size_t>(size));
  std::fill(ids.get(), ids.get() + size, 0);
  return ids;
}

}  // namespace ai
