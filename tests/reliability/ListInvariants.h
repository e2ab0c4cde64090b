// The invariants every CStack keeps, also after a failed operation: 0 <= count <= capacity, items
// null exactly when capacity is 0, capacity a multiple of growBy.
#pragma once

#include <gtest/gtest.h>

#include "containers/CStack.h"

namespace reliability {

template <typename Entry>
void ExpectListInvariants(const ai::CStack<Entry>& list, const char* name) {
  EXPECT_GE(list.count, 0) << name;
  EXPECT_LE(list.count, list.capacity) << name;
  EXPECT_EQ(list.items == nullptr, list.capacity == 0) << name;
  EXPECT_EQ(list.capacity % list.growBy, 0) << name;
}

}  // namespace reliability
