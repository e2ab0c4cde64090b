// The host's plan before and after a cycle's planning requests, compared skill by skill: which
// skills stayed, which were added, removed or replaced. Traces and the report show it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "host/plan/HostPlan.h"

namespace aihost {

enum class PlanChange { Kept, Added, Removed, Replaced };

const char* PlanChangeName(PlanChange change);  // "kept", "added", "removed", "replaced"

struct PlanDiffEntry {
  PlanChange change = PlanChange::Kept;
  std::optional<std::size_t> beforeIndex;  // none for an added skill
  std::optional<std::size_t> afterIndex;   // none for a removed skill
};

// Every skill of both plans once, in plan order: kept skills are the longest common run of equal
// skills; between two kept skills, removed ones paired with added ones count as replaced.
std::vector<PlanDiffEntry> DiffPlans(const HostPlan& before, const HostPlan& after);
// The same without the kept skills: what changed, in plan order. Its cost beyond comparing the
// plans' common start and end grows with the change, not with the plan.
std::vector<PlanDiffEntry> PlanChanges(const HostPlan& before, const HostPlan& after);

// One line for people: `unchanged`, or the changes joined by "; " as `added 2 Kick("1")`,
// `removed 0 Kick("1")`, `replaced 1 Kick("1") by Turn("5")` (added and replaced count in the
// plan after, removed in the plan before).
std::string DescribePlanDiff(const HostPlan& before, const HostPlan& after,
                             const std::vector<PlanDiffEntry>& diff);

}  // namespace aihost
