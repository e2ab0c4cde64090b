// ai_host_plan_set_text against its floors, in bytes per second, on an ordinary plan text (about
// 16 bytes a skill, as a host writes it): the floor is an obvious one-pass reader that makes one
// object per skill (of a skill's size) and one string per parameter (PlanTextPass), the second
// floor ("x_memcpy") a copy of the text. Each set replaces the plan the previous one left, as
// the floor's read releases its previous objects. The instructions per skill, the stable figure,
// are in bench/callgrind-figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ai/host_plan.h"
#include "host/plan/HostSkill.h"
#include "hostplan/HostPlanBenchmarks.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/PlanTextPass.h"
#include "support/PlanTexts.h"

namespace aibench {
namespace {

constexpr std::int64_t kBytesPerStretch = 1 << 20;

void SetText(benchmark::State& state) {
  const std::int64_t skills = state.range(0);
  const std::string text = MakePlanText(skills);
  const std::int64_t params = ParamsInPlanText(skills);
  AI_HostPlan* plan = ai_host_plan_create();
  PlanTextPass pass(sizeof(aihost::HostSkill), skills, params);
  std::vector<char> copy(text.size() + 1);
  pass.Read(text.data(), text.size());
  if (ai_host_plan_set_text(plan, text.c_str(), nullptr) != 0 ||
      ai_host_plan_size(plan) != skills || text != ai_host_plan_text(plan) ||
      pass.skills() != skills || pass.params() != params) {
    state.SkipWithError("the text was not read into its skills");
    ai_host_plan_destroy(plan);
    return;
  }
  const auto bytes = static_cast<std::int64_t>(text.size());
  FloorComparison comparison(state, FloorComparison::BatchFor(bytes, kBytesPerStretch));
  comparison.OtherFloorIs("memcpy");
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&] { ai_host_plan_set_text(plan, text.c_str(), nullptr); });
    comparison.TimeFloor([&] { pass.Read(text.data(), text.size()); });
    comparison.TimeOtherFloor([&] {
      std::memcpy(copy.data(), text.c_str(), text.size() + 1);
      benchmark::DoNotOptimize(copy.data());
    });
  }
  comparison.Report(static_cast<double>(skills), "skill");
  state.counters["MB/s"] = comparison.OperationsPerSecond() * static_cast<double>(bytes) / 1e6;
  state.counters["floor_MB/s"] = comparison.FloorsPerSecond() * static_cast<double>(bytes) / 1e6;
  ai_host_plan_destroy(plan);
}

}  // namespace

void RegisterSetTextBenchmarks(const BenchOptions& options) {
  auto* benchmark = Configure(benchmark::RegisterBenchmark("HostPlan/SetText", SetText), options);
  for (const std::int64_t skills : {std::int64_t{1000}, std::int64_t{100000}}) {
    if (options.Includes(skills)) benchmark->Arg(skills);
  }
}

}  // namespace aibench
