// ai_host_plan_apply_edits against its floors: an edit costs what its commands cost, whatever the
// size of the plan.
//
// - EmptyEdit, OneCommand: the empty edit text, and one command ("insert -1 SKILL", then
//   "delete N" to keep the size), on plans of 10^3 and 10^5 skills; the floor is a vector of
//   pointers with the plan text beside it doing the same (PointerPlan: a push_back of a new
//   skill and a text append, then a pop_back and a text cut). The goal is the same cost per edit
//   on both sizes.
// - FrontEdits: k joined "insert 0 SKILL" commands, then k joined "delete 0", on 10^5 skills
//   (10^4 in a smoke run under AddressSanitizer);
//   the floor is the vector of pointers doing the same commands (a memmove over the plan for
//   each), and the second floor ("x_one_by_one") the same commands applied one edit text each.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/host_plan.h"
#include "hostplan/HostPlanBenchmarks.h"
#include "hostplan/PointerPlan.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/Goals.h"

namespace aibench {
namespace {

constexpr std::int64_t kSmallPlan = 1000;
constexpr std::int64_t kLargePlan = 100000;
constexpr std::int64_t kEditsPerStretch = 2000;
const char kSkillText[] = "Kick(\"10\")";
const aihost::HostSkill kSkill{"Kick", {"10"}};

// A library plan of `skills` Kick("10") skills, destroyed with the object.
class LibraryPlan {
 public:
  explicit LibraryPlan(std::int64_t skills) : plan_(ai_host_plan_create()) {
    std::string text;
    for (std::int64_t i = 0; i < skills; ++i) text += i > 0 ? ", Kick(\"10\")" : kSkillText;
    ai_host_plan_set_text(plan_, text.c_str(), nullptr);
  }
  LibraryPlan(const LibraryPlan&) = delete;
  LibraryPlan& operator=(const LibraryPlan&) = delete;
  ~LibraryPlan() { ai_host_plan_destroy(plan_); }

  bool Apply(const std::string& edits) {
    return ai_host_plan_apply_edits(plan_, edits.c_str(), nullptr) == 0;
  }
  std::int64_t size() const { return ai_host_plan_size(plan_); }
  bool Holds(std::int64_t skills) const {
    return size() == skills && std::string(ai_host_plan_text(plan_)).size() ==
                                   static_cast<std::size_t>(skills * 12 - 2);
  }

 private:
  AI_HostPlan* plan_;
};

std::string Joined(const std::string& command, std::int64_t times) {
  std::string text;
  for (std::int64_t i = 0; i < times; ++i) text += (i > 0 ? ", " : "") + command;
  return text;
}

void EmptyEdit(benchmark::State& state) {
  const std::int64_t skills = state.range(0);
  LibraryPlan plan(skills);
  PointerPlan floor(static_cast<std::size_t>(skills));
  const std::string empty;
  if (!plan.Apply(empty) || !plan.Holds(skills)) {
    state.SkipWithError("the empty edit text changed the plan");
    return;
  }
  FloorComparison comparison(state, kEditsPerStretch);
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&] { plan.Apply(empty); });
    comparison.TimeFloor([&] {
      floor.Append(kSkill, kSkillText);
      floor.RemoveLast(sizeof kSkillText - 1);
    });
  }
  comparison.Report(1, "edit");
}

// One insert at the end, then one delete of it: two edit texts of one command each.
void OneCommand(benchmark::State& state) {
  const std::int64_t skills = state.range(0);
  LibraryPlan plan(skills);
  PointerPlan floor(static_cast<std::size_t>(skills));
  const std::string insert = std::string("insert -1 ") + kSkillText;
  const std::string remove = "delete " + std::to_string(skills);
  if (!plan.Apply(insert) || !plan.Holds(skills + 1) || !plan.Apply(remove) ||
      !plan.Holds(skills)) {
    state.SkipWithError("the commands did not give the plan expected");
    return;
  }
  FloorComparison comparison(state, kEditsPerStretch / 2);
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&] {
      plan.Apply(insert);
      plan.Apply(remove);
    });
    comparison.TimeFloor([&] {
      floor.Append(kSkill, kSkillText);
      floor.RemoveLast(sizeof kSkillText - 1);
    });
  }
  comparison.Report(2, "edit");
}

void FrontEdits(benchmark::State& state) {
  const std::int64_t commands = state.range(0);
  const std::int64_t skills = state.range(1);
  LibraryPlan plan(skills);
  PointerPlan floor(static_cast<std::size_t>(skills + commands));
  const std::string insertOne = std::string("insert 0 ") + kSkillText;
  const std::string inserts = Joined(insertOne, commands);
  const std::string deletes = Joined("delete 0", commands);
  if (!plan.Apply(inserts) || !plan.Holds(skills + commands) || !plan.Apply(deletes) ||
      !plan.Holds(skills)) {
    state.SkipWithError("the front edits did not give the plan expected");
    return;
  }
  FloorComparison comparison(state, 1);
  comparison.OtherFloorIs("one_by_one");
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&] {
      plan.Apply(inserts);
      plan.Apply(deletes);
    });
    comparison.TimeFloor([&] {
      for (std::int64_t i = 0; i < commands; ++i) floor.InsertFront(kSkill);
      for (std::int64_t i = 0; i < commands; ++i) floor.DeleteFront();
    });
    comparison.TimeOtherFloor([&] {
      for (std::int64_t i = 0; i < commands; ++i) plan.Apply(insertOne);
      for (std::int64_t i = 0; i < commands; ++i) plan.Apply("delete 0");
    });
  }
  comparison.Report(static_cast<double>(2 * commands), "command");
}

}  // namespace

void RegisterApplyEditsBenchmarks(const BenchOptions& options) {
  const std::int64_t large = options.Includes(kLargePlan) ? kLargePlan : options.largestSize;
  Configure(benchmark::RegisterBenchmark("HostPlan/EmptyEdit", EmptyEdit), options)
      ->Arg(kSmallPlan)
      ->Arg(large);
  Configure(benchmark::RegisterBenchmark("HostPlan/OneCommand", OneCommand), options)
      ->Arg(kSmallPlan)
      ->Arg(large);
  // Its floors take a hundred times its own time, which alone would set the iterations: a fixed
  // number keeps the run to seconds.
  auto* frontEdits =
      Configure(benchmark::RegisterBenchmark("HostPlan/FrontEdits", FrontEdits), options)
          ->Args({100, large})
          ->Args({10000, large});
  if (!options.smoke) frontEdits->Iterations(5);
  const std::string small = std::to_string(kSmallPlan);
  const std::string big = std::to_string(large);
  const std::vector<std::string> frontEditRuns = {"HostPlan/FrontEdits/100/" + big,
                                                  "HostPlan/FrontEdits/10000/" + big};
  AddGoal({"host plan, the empty edit text costs the same at 10^3 and 10^5 skills (within 3x)",
           Goal::Kind::FlatWithin,
           {"HostPlan/EmptyEdit/" + small, "HostPlan/EmptyEdit/" + big},
           "ns/edit",
           3});
  AddGoal({"host plan, a one-command edit costs the same at 10^3 and 10^5 skills (within 3x)",
           Goal::Kind::FlatWithin,
           {"HostPlan/OneCommand/" + small, "HostPlan/OneCommand/" + big},
           "ns/edit",
           3});
  AddGoal({"host plan, k joined front edits on 10^5 skills within 2x of a vector of pointers",
           Goal::Kind::AllAtMost, frontEditRuns, "x_floor", 2});
  AddGoal({"host plan, k joined front edits cost at most the same k edits one by one",
           Goal::Kind::AllAtMost, frontEditRuns, "x_one_by_one", 1});
}

}  // namespace aibench
