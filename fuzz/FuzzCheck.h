// A broken expectation in a fuzz target: say which, then abort, which libFuzzer reports as a
// crash and saves the input that caused it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "containers/CStackInvariants.h"

namespace fuzzcheck {

inline void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

// Every list the fuzzers can see is checked against the CStack invariants after each step.
template <typename Entry>
void RequireSoundList(const ai::CStack<Entry>& list, const char* name) {
  const char* broken = ai::BrokenCStackInvariant(list);
  if (broken == nullptr) return;
  std::fprintf(stderr, "fuzz check failed: %s: %s\n", name, broken);
  std::abort();
}

// A plan's two lists and the parameter list of each of its skills.
template <typename Plan>
void RequireSoundPlanLists(const Plan& plan) {
  RequireSoundList(plan.skills, "plan skills");
  RequireSoundList(plan.edits, "plan edits");
  for (std::int32_t i = 0; i < plan.skills.count; ++i) {
    if (plan.skills.items[i] != nullptr) RequireSoundList(plan.skills.items[i]->params, "params");
  }
}

}  // namespace fuzzcheck
