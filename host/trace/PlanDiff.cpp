#include "host/trace/PlanDiff.h"

#include <algorithm>

namespace aihost {
namespace {

// Beyond this many cells the middle of two plans is not searched for common skills: it is
// shown as replaced, removed and added, which is true if not the shortest description.
constexpr std::size_t kMaxTableCells = 1u << 22;

struct Gap {
  std::vector<std::size_t> removed;
  std::vector<std::size_t> added;
};

void Flush(Gap& gap, std::vector<PlanDiffEntry>& out) {
  const std::size_t paired = std::min(gap.removed.size(), gap.added.size());
  for (std::size_t i = 0; i < paired; ++i)
    out.push_back({PlanChange::Replaced, gap.removed[i], gap.added[i]});
  for (std::size_t i = paired; i < gap.removed.size(); ++i)
    out.push_back({PlanChange::Removed, gap.removed[i], std::nullopt});
  for (std::size_t i = paired; i < gap.added.size(); ++i)
    out.push_back({PlanChange::Added, std::nullopt, gap.added[i]});
  gap = Gap{};
}

// The pairs (before, after) of a longest common subsequence of before[b0, b1) and after[a0, a1).
std::vector<std::pair<std::size_t, std::size_t>> CommonSkills(const HostPlan& before,
                                                              std::size_t b0, std::size_t b1,
                                                              const HostPlan& after, std::size_t a0,
                                                              std::size_t a1) {
  const std::size_t n = b1 - b0;
  const std::size_t m = a1 - a0;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxTableCells) return pairs;
  // length[i][j]: the longest common run of before[b0+i..] and after[a0+j..].
  std::vector<std::size_t> length((n + 1) * (m + 1), 0);
  const auto at = [m](std::size_t i, std::size_t j) { return i * (m + 1) + j; };
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      length[at(i, j)] = before[b0 + i] == after[a0 + j]
                             ? length[at(i + 1, j + 1)] + 1
                             : std::max(length[at(i + 1, j)], length[at(i, j + 1)]);
    }
  }
  for (std::size_t i = 0, j = 0; i < n && j < m;) {
    if (before[b0 + i] == after[a0 + j]) {
      pairs.emplace_back(b0 + i, a0 + j);
      ++i;
      ++j;
    } else if (length[at(i + 1, j)] >= length[at(i, j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
  return pairs;
}

}  // namespace

const char* PlanChangeName(PlanChange change) {
  switch (change) {
    case PlanChange::Kept: return "kept";
    case PlanChange::Added: return "added";
    case PlanChange::Removed: return "removed";
    case PlanChange::Replaced: return "replaced";
  }
  return "kept";
}

namespace {

// The diff of two plans, with or without its kept entries. The common start and end are cut off
// first, so that a long plan with a small edit costs little: most edits insert, delete or set a
// few skills. Without kept entries the result is as long as the change, not as the plan.
std::vector<PlanDiffEntry> Diff(const HostPlan& before, const HostPlan& after, bool withKept) {
  std::size_t prefix = 0;
  while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
    ++prefix;
  std::size_t suffix = 0;
  while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
    ++suffix;
  std::vector<PlanDiffEntry> diff;
  if (withKept) {
    for (std::size_t i = 0; i < prefix; ++i) diff.push_back({PlanChange::Kept, i, i});
  }
  Gap gap;
  std::size_t b = prefix;
  std::size_t a = prefix;
  const std::size_t bEnd = before.size() - suffix;
  const std::size_t aEnd = after.size() - suffix;
  for (const auto& [keptBefore, keptAfter] :
       CommonSkills(before, prefix, bEnd, after, prefix, aEnd)) {
    for (; b < keptBefore; ++b) gap.removed.push_back(b);
    for (; a < keptAfter; ++a) gap.added.push_back(a);
    Flush(gap, diff);
    if (withKept) diff.push_back({PlanChange::Kept, b, a});
    ++b;
    ++a;
  }
  for (; b < bEnd; ++b) gap.removed.push_back(b);
  for (; a < aEnd; ++a) gap.added.push_back(a);
  Flush(gap, diff);
  if (withKept) {
    for (std::size_t i = 0; i < suffix; ++i) diff.push_back({PlanChange::Kept, bEnd + i, aEnd + i});
  }
  return diff;
}

}  // namespace

std::vector<PlanDiffEntry> DiffPlans(const HostPlan& before, const HostPlan& after) {
  return Diff(before, after, true);
}

std::vector<PlanDiffEntry> PlanChanges(const HostPlan& before, const HostPlan& after) {
  return Diff(before, after, false);
}

std::string DescribePlanDiff(const HostPlan& before, const HostPlan& after,
                             const std::vector<PlanDiffEntry>& diff) {
  std::string text;
  for (const PlanDiffEntry& entry : diff) {
    std::string change;
    switch (entry.change) {
      case PlanChange::Kept: continue;
      case PlanChange::Added:
        change = std::to_string(*entry.afterIndex) + " " + WriteSkill(after[*entry.afterIndex]);
        break;
      case PlanChange::Removed:
        change = std::to_string(*entry.beforeIndex) + " " + WriteSkill(before[*entry.beforeIndex]);
        break;
      case PlanChange::Replaced:
        change = std::to_string(*entry.afterIndex) + " " + WriteSkill(before[*entry.beforeIndex]) +
                 " by " + WriteSkill(after[*entry.afterIndex]);
        break;
    }
    if (!text.empty()) text += "; ";
    text += PlanChangeName(entry.change);
    text += ' ';
    text += change;
  }
  return text.empty() ? "unchanged" : text;
}

}  // namespace aihost
