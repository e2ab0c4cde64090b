// The invariants every CStack keeps, also after a failed operation, as a test expectation over
// the one invariant check of the containers (containers/CStackInvariants.h).
#pragma once

#include <gtest/gtest.h>

#include "containers/CStack.h"
#include "containers/CStackInvariants.h"

namespace reliability {

template <typename Entry>
void ExpectListInvariants(const ai::CStack<Entry>& list, const char* name) {
  const char* broken = ai::BrokenCStackInvariant(list);
  EXPECT_EQ(broken, nullptr) << name << ": " << broken;
}

}  // namespace reliability
