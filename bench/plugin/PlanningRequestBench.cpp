// The planning request through the entry point, in each configuration and each kind of request
// it makes (RequestKinds.h), on plans of 1 to 10^6 skills, beside its design floor and, on warm
// requests, its protocol floor, timed in the same alternation (PlanningFloor.h).
//
// A first request is timed on a freshly loaded copy of the library each time (the loading is not
// timed); it therefore also carries what a first call into a new library costs: cold caches, and
// the first write to the library's data. The other kinds are timed on a warm library, together
// with the same request on a 10^2-skill plan for the scaling figures.
//
// Before timing, one request of each kind is checked: the host calls it makes and the edit text
// it sends. The floor is checked to have read every skill.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "plugin/BenchPlugins.h"
#include "plugin/InstantHost.h"
#include "plugin/PlanningFloor.h"
#include "plugin/PluginBenchmarks.h"
#include "plugin/RequestKinds.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/Goals.h"
#include "support/PlanTexts.h"

namespace aibench {
namespace {

const std::int64_t kSizes[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
// The per-skill goal holds from this size on, where the request's fixed part no longer counts.
constexpr std::int64_t kPerSkillFrom = 1000;
constexpr std::int64_t kReferenceSkills = 100;
constexpr std::int64_t kSkillsPerStretch = 10000;

// Minor page faults of the process so far (pages mapped on first touch).
long MinorPageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

std::string PathOf(const std::string& configuration) {
  for (const BenchPlugin& plugin : BenchPlugins()) {
    if (plugin.configuration == configuration) return plugin.path;
  }
  return std::string();
}

// A freshly loaded plug-in with an instance that has the instant host's callback.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(const std::string& path)
      : session_(aihost::PluginLibrary::LoadFresh(path)) {
    session_.Init();
    session_.SetCallback(&InstantHost::Callback);
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;
  ~LoadedPlugin() { session_.Destroy(); }

  void Plan() const { session_.Plan(); }

 private:
  aihost::PluginSession session_;
};

// Whether the host saw exactly the calls of the request and received its edit text.
bool SawTheRequest(const InstantHost& host, const PlanningFloor::Request& work) {
  return host.CallsOf(IPC_MSG_GET_PLAN_TEXT) == (work.readsPlan ? 2 : 0) &&
         host.CallsOf(IPC_MSG_GET_STATUS) == (work.asksStatus ? 1 : 0) &&
         host.CallsOf(IPC_MSG_LOG) == (work.logs ? 1 : 0) && host.CallsOf(IPC_MSG_EDIT_PLAN) == 1 &&
         host.lastEdit == work.insertCommand;
}

bool FloorDidTheWork(InstantHost& host, const RequestKind& kind, PlanningFloor& floor,
                     std::int64_t skills) {
  host.ClearCalls();
  floor.Run(kind.work, &InstantHost::Callback);
  const std::int64_t expectedSkills = kind.work.readsPlan ? skills : 0;
  return SawTheRequest(host, kind.work) && floor.skillsRead() == expectedSkills;
}

// Checks one request of the plug-in and one of each floor; reports an error when one is off.
bool Checked(benchmark::State& state, InstantHost& host, const RequestKind& kind,
             const LoadedPlugin& plugin, PlanningFloor& floor, PlanningFloor& protocolFloor,
             std::int64_t skills) {
  host.ClearCalls();
  plugin.Plan();
  if (!SawTheRequest(host, kind.work)) {
    state.SkipWithError("the plug-in's request made other host calls or another edit text");
    return false;
  }
  if (!FloorDidTheWork(host, kind, floor, skills) ||
      !FloorDidTheWork(host, kind, protocolFloor, skills)) {
    state.SkipWithError("a floor did not do the request's work");
    return false;
  }
  return true;
}

PlanningFloor MakeFloor(PlanningFloor::Kind floorKind, const RequestKind& kind,
                        std::int64_t skills) {
  return PlanningFloor(floorKind, skills, ParamsInPlanText(skills), RegistryOf(kind.configuration));
}

void WarmRequest(benchmark::State& state, const RequestKind& kind) {
  const std::int64_t skills = state.range(0);
  const std::string text = MakePlanText(skills);
  const std::string referenceText = MakePlanText(kReferenceSkills);
  InstantHost host;
  host.planText = text.c_str();
  LoadedPlugin plugin(PathOf(kind.configuration));
  if (kind.moment == Moment::LaterRequest) plugin.Plan();  // the one that acts
  const std::int64_t largest = std::max(skills, kReferenceSkills);
  PlanningFloor floor = MakeFloor(PlanningFloor::Kind::Design, kind, largest);
  PlanningFloor protocolFloor = MakeFloor(PlanningFloor::Kind::Protocol, kind, largest);
  if (!Checked(state, host, kind, plugin, floor, protocolFloor, skills)) return;

  const IPCHostCallback callback = &InstantHost::Callback;
  FloorComparison comparison(state, FloorComparison::BatchFor(skills, kSkillsPerStretch));
  comparison.OtherFloorIs("protocol");
  const std::int64_t referenceBatch =
      FloorComparison::BatchFor(kReferenceSkills, kSkillsPerStretch);
  while (comparison.KeepRunning()) {
    host.planText = text.c_str();
    comparison.TimeOperation([&plugin] { plugin.Plan(); });
    comparison.TimeFloor([&floor, &kind, callback] { floor.Run(kind.work, callback); });
    comparison.TimeOtherFloor(
        [&protocolFloor, &kind, callback] { protocolFloor.Run(kind.work, callback); });
    if (!kind.scalesWithPlan) continue;
    host.planText = referenceText.c_str();
    comparison.TimeReference(
        referenceBatch, [&plugin] { plugin.Plan(); },
        [&floor, &kind, callback] { floor.Run(kind.work, callback); });
  }
  comparison.Report(static_cast<double>(skills), "skill",
                    kind.scalesWithPlan ? static_cast<double>(kReferenceSkills) : 0);
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

void FirstRequest(benchmark::State& state, const RequestKind& kind) {
  const std::int64_t skills = state.range(0);
  const std::string text = MakePlanText(skills);
  InstantHost host;
  host.planText = text.c_str();
  const std::string path = PathOf(kind.configuration);
  PlanningFloor floor = MakeFloor(PlanningFloor::Kind::Design, kind, skills);
  PlanningFloor protocolFloor = MakeFloor(PlanningFloor::Kind::Protocol, kind, skills);
  if (!Checked(state, host, kind, LoadedPlugin(path), floor, protocolFloor, skills)) return;

  const IPCHostCallback callback = &InstantHost::Callback;
  FloorComparison comparison(state, 1);
  comparison.OtherFloorIs("protocol");
  long faults = 0;
  std::int64_t requests = 0;
  while (comparison.KeepRunning()) {
    const LoadedPlugin plugin(path);
    const long faultsBefore = MinorPageFaults();
    comparison.AddOperationSeconds(FloorComparison::Seconds([&plugin] { plugin.Plan(); }));
    faults += MinorPageFaults() - faultsBefore;
    ++requests;
    comparison.TimeFloor([&floor, &kind, callback] { floor.Run(kind.work, callback); });
    comparison.TimeOtherFloor(
        [&protocolFloor, &kind, callback] { protocolFloor.Run(kind.work, callback); });
  }
  comparison.Report(static_cast<double>(skills), "skill");
  // The first touches of the new library's code and data pages, which a warm request does not
  // pay: the bulk of what a first request costs beyond a later one on a small plan.
  state.counters["page_faults"] = static_cast<double>(faults) / static_cast<double>(requests);
  state.counters["text_bytes"] = static_cast<double>(text.size());
}

// A first request needs a fresh library each time; its loading is not timed but takes time, so
// these run a fixed number of times instead of for a fixed time.
benchmark::IterationCount FirstRequestRuns(std::int64_t skills) {
  if (skills <= 100) return 300;
  if (skills <= 10000) return 50;
  return 3;
}

std::string RunName(const RequestKind& kind, std::int64_t skills) {
  return "PlanningRequest/" + kind.name + "/" + std::to_string(skills);
}

}  // namespace

void RegisterPlanningRequestBenchmarks(const BenchOptions& options) {
  for (const RequestKind& kind : RequestKinds()) {
    if (PathOf(kind.configuration).empty()) continue;  // not part of this build
    const std::string family = "PlanningRequest/" + kind.name;
    std::vector<std::string> scaling;
    std::vector<std::string> large;
    for (const std::int64_t skills : kSizes) {
      if (!options.Includes(skills)) continue;
      if (!kind.scalesWithPlan && skills != 10) continue;
      benchmark::internal::Benchmark* benchmark =
          kind.moment == Moment::FirstRequest
              ? benchmark::RegisterBenchmark(family.c_str(), FirstRequest, kind)
              : benchmark::RegisterBenchmark(family.c_str(), WarmRequest, kind);
      Configure(benchmark->Arg(skills), options);
      if (kind.moment == Moment::FirstRequest && !options.smoke) {
        benchmark->Iterations(FirstRequestRuns(skills));
      }
      if (skills >= 100 && kind.moment != Moment::FirstRequest) {
        scaling.push_back(RunName(kind, skills));
      }
      if (skills >= kPerSkillFrom && kind.moment != Moment::FirstRequest) {
        large.push_back(RunName(kind, skills));
      }
    }
    if (kind.scalesWithPlan && !large.empty()) {
      AddGoal({"planning request " + kind.name +
                   " per skill at 10^3 to 10^6 skills within 1.2x of the design floor",
               Goal::Kind::AllAtMost, large, "x_floor", 1.2});
    }
    if (kind.scalesWithPlan && scaling.size() > 1) {
      AddGoal({"planning request " + kind.name + " is linear from 10^2 to 10^6 skills",
               Goal::Kind::FlatWithin, scaling, "scale", 1.3});
    }
  }
}

}  // namespace aibench
