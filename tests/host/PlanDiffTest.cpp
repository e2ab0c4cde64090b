// The plan diff of traces and reports: which skills a cycle kept, added, removed and replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/plan/HostPlan.h"
#include "host/trace/PlanDiff.h"

namespace {

using aihost::DescribePlanDiff;
using aihost::DiffPlans;
using aihost::HostPlan;

// A plan of one-letter skills: "ABC" is A("0"), B("0"), C("0").
HostPlan Plan(const std::string& letters) {
  HostPlan plan;
  for (const char letter : letters) plan.push_back({std::string(1, letter), {"0"}});
  return plan;
}

// The diff in short: each entry as k (kept), + (added), - (removed) or ~ (replaced), with its
// index before and after ("-" for none).
std::string Short(const std::vector<aihost::PlanDiffEntry>& diff) {
  std::string out;
  for (const auto& entry : diff) {
    if (!out.empty()) out += ' ';
    out += "k+-~"[static_cast<int>(entry.change)];
    out += entry.beforeIndex ? std::to_string(*entry.beforeIndex) : "-";
    out += entry.afterIndex ? std::to_string(*entry.afterIndex) : "-";
  }
  return out;
}

TEST(PlanDiff, NamesEverySkillOnceInPlanOrder) {
  const struct {
    const char* before;
    const char* after;
    const char* diff;
  } cases[] = {
      {"", "", ""},
      {"AB", "AB", "k00 k11"},
      {"", "AB", "+-0 +-1"},
      {"AB", "", "-0- -1-"},
      {"AB", "ABC", "k00 k11 +-2"},        // insert -1 (an append)
      {"ABC", "AXBC", "k00 +-1 k12 k23"},  // insert 1
      {"ABC", "AC", "k00 -1- k21"},        // delete 1
      {"ABC", "AXC", "k00 ~11 k22"},       // set 1: removed and added in one place is replaced
      {"ABC", "XYC", "~00 ~11 k22"},
      {"ABC", "XC", "~00 -1- k21"},  // more removed than added: the rest stays removed
      {"A", "XYA", "+-0 +-1 k02"},
      {"AB", "BA", "-0- k10 +-1"},  // a move is a removal and an addition
      {"ABAB", "BABA", "-0- k10 k21 k32 +-3"},
  };
  for (const auto& c : cases) {
    const HostPlan before = Plan(c.before);
    const HostPlan after = Plan(c.after);
    EXPECT_EQ(Short(DiffPlans(before, after)), c.diff) << c.before << " -> " << c.after;
    // The changes alone are the same entries, the kept ones left out.
    std::vector<aihost::PlanDiffEntry> changes;
    for (const auto& entry : DiffPlans(before, after)) {
      if (entry.change != aihost::PlanChange::Kept) changes.push_back(entry);
    }
    EXPECT_EQ(Short(aihost::PlanChanges(before, after)), Short(changes))
        << c.before << " -> " << c.after;
  }
}

TEST(PlanDiff, DescribesTheChangesWithTheirSkillTexts) {
  const HostPlan before = {{"Kick", {"1"}}, {"Turn", {"5"}}, {"Kick", {"2"}}};
  const HostPlan after = {{"GoToPoint", {"0", "0"}}, {"Kick", {"2"}}, {"Kick", {"3"}}};
  EXPECT_EQ(
      DescribePlanDiff(before, after, DiffPlans(before, after)),
      R"~(replaced 0 Kick("1") by GoToPoint("0", "0"); removed 1 Turn("5"); added 2 Kick("3"))~");
  EXPECT_EQ(DescribePlanDiff(before, before, DiffPlans(before, before)), "unchanged");
}

// A long plan with one skill added: the common start and end are matched without the table.
TEST(PlanDiff, LongPlansWithSmallEditsStayCheap) {
  HostPlan before;
  for (int i = 0; i < 20000; ++i) before.push_back({"Kick", {std::to_string(i)}});
  HostPlan after = before;
  after.insert(after.begin() + 10000, {"Turn", {"1"}});
  const auto diff = DiffPlans(before, after);
  ASSERT_EQ(diff.size(), 20001u);
  EXPECT_EQ(diff[10000].change, aihost::PlanChange::Added);
  EXPECT_EQ(*diff[10000].afterIndex, 10000u);
}

// Two long plans that differ in most of their middle: past a size the middle is not searched for
// the skills it shares (the table would take gigabytes), and is shown as replaced instead.
TEST(PlanDiff, ALargeChangeOfALongPlanIsShownAsReplaced) {
  HostPlan before;
  HostPlan after;
  for (int i = 0; i < 2100; ++i) {
    before.push_back({"Kick", {std::to_string(i)}});
    after.push_back({"Turn", {std::to_string(i)}});
  }
  before[1000] = after[1000] = {"Shared", {}};
  const auto diff = DiffPlans(before, after);
  ASSERT_EQ(diff.size(), 2100u);
  for (const auto& entry : diff) EXPECT_EQ(entry.change, aihost::PlanChange::Replaced);
  // Below the size the shared skill is found and kept.
  before.resize(1001);
  after.resize(1001);
  EXPECT_EQ(DiffPlans(before, after)[1000].change, aihost::PlanChange::Kept);
}

}  // namespace
