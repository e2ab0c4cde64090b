// Allocation-failure injection through the built plug-ins: every allocation of a planning request
// on a realistic plan fails in turn, once and from then on, each time in a freshly loaded library
// so that the one-shot flags start as after loading. After each failing request:
// - the host saw exactly the calls made before the failing allocation, and so no
//   IPC_MSG_EDIT_PLAN unless every allocation before it succeeded (then with the full text);
// - the instance's world is untouched: no block of it freed, none added;
// - the next, ordinary request acts or not as the failure rules of the configuration say;
// - once the instance is destroyed, nothing the plug-in allocated is left.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "ai/ipc.h"
#include "hostcall/HostCall.h"
#include "plan/CActionPlan.h"
#include "plan/PlanExchange.h"
#include "reliability/InjectionLoop.h"
#include "reliability/PausedHost.h"
#include "reliability/PlanText.h"
#include "reliability/WorldScript.h"
#include "support/ConfigurationFacts.h"
#include "support/PluginTest.h"

namespace reliability {
namespace {

// The registry this binary's own core reads with.
const char* const kRegistryInThisProcess = "plan/StandardSkillRegistry.cpp";

// What the request after a failed one must do.
enum class Next { Acts, Idles, Either };

bool Made(const std::vector<SeenCall>& calls, int message) {
  for (const SeenCall& call : calls) {
    if (call.message == message) return true;
  }
  return false;
}

// The calls a request failing at allocation n makes. Reading the plan text always tells the host
// that it may release its text, also when copying it failed: the call with the flag 0 follows
// the one with the flag 1 whatever happens in between.
std::vector<SeenCall> CallsOfRequestFailingAt(const CleanRun& clean, long n) {
  std::vector<SeenCall> made = clean.CallsBeforeFailureAt(n);
  const std::size_t count = made.size();
  if (count > 0 && count < clean.calls.size() && made.back().message == IPC_MSG_GET_PLAN_TEXT &&
      made.back().flag == true) {
    made.push_back(clean.calls[count]);
  }
  return made;
}

using Param = std::tuple<BuiltPlugin, Mode>;

class PlanningRequestInjection : public PluginTest, public testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    host.script = LargeWorld();
    host.script.planText = RealisticPlanText(configuration());
    host.script.status = facts() ? facts()->StatusThatActs() : 3;
  }

  const std::string& configuration() const { return std::get<0>(GetParam()).configuration; }
  Mode mode() const { return std::get<1>(GetParam()); }
  const aitest::ConfigurationFacts* facts() const {
    return aitest::ModelledFactsOf(configuration());
  }
  // Whether this process's core reads plans as the plug-in does, so that the allocations of
  // reading can be measured here.
  bool ReadsWithThisProcessRegistry() const {
    return facts() && facts()->registry == kRegistryInThisProcess;
  }

  void LoadAndStart() {
    Load(configuration());
    if (!session) return;  // skipped: this build did not make the configuration
    session->Init();
    session->SetCallback(&PausedHostCallback);
  }

  // The allocations of reading this plan text, measured on the same core in this process: a step
  // that reads first and acts once uses its action up right after reading, so a failure up to
  // here leaves the action pending and any later one has used it up.
  long AllocationsOfReadingThePlan() {
    const ai::HostCallScope scope(&PausedHostCallback);
    ai::CActionPlan plan;
    const long allocations = RunClean(host, [&] { ai::ReadHostPlan(plan); }).allocations;
    host.ClearCalls();
    return allocations;
  }

  // By the configuration's facts (tests/support/PlanningModel.h).
  Next NextAfter(const ArmedRun& run, long n) const {
    const aitest::ConfigurationFacts* known = facts();
    if (known == nullptr) return Next::Either;  // a plug-in without facts
    if (!known->once) return Next::Acts;        // keeps no state: the acting status always acts
    if (known->readsFirst) {
      if (!ReadsWithThisProcessRegistry()) return Next::Either;
      return run.injected && n <= readEnd_ ? Next::Acts : Next::Idles;
    }
    // Reading when acting: the action is used up once the host has reported the status that
    // acts, before anything is allocated.
    if (!known->asksStatus) return Next::Either;
    return run.injected && !Made(run.calls, IPC_MSG_GET_STATUS) ? Next::Acts : Next::Idles;
  }

  bool FailAt(long n) {
    LoadAndStart();
    faultinjection::StartTracking();
    session->UpdateWorld();
    const long worldBlocks = faultinjection::LiveTrackedBlocks();
    const ArmedRun run = RunArmed(host, n, mode(), [&] { session->Plan(); });
    EXPECT_EQ(run.calls, CallsOfRequestFailingAt(first_, n)) << "failing at allocation " << n;
    if (faultinjection::LiveTrackingAvailable()) {
      EXPECT_EQ(faultinjection::LiveTrackedBlocks(), worldBlocks)
          << "the request changed the world or left blocks behind, failing at " << n;
    }

    session->Plan();
    const std::vector<SeenCall> next = SeenCalls(host);
    switch (NextAfter(run, n)) {
      case Next::Acts: EXPECT_EQ(next, first_.calls) << "after a failure at " << n; break;
      case Next::Idles: EXPECT_EQ(next, later_.calls) << "after a failure at " << n; break;
      case Next::Either:
        EXPECT_TRUE(next == first_.calls || next == later_.calls) << "after a failure at " << n;
        break;
    }
    host.ClearCalls();
    session->Destroy();
    StopTrackingAndExpectNothingLeft(n);
    return run.injected;
  }

  CleanRun first_;  // the first request after loading
  CleanRun later_;  // the one after it
  long readEnd_ = 0;
};

TEST_P(PlanningRequestInjection, AllocationsFail) {
  LoadAndStart();
  if (!session) return;  // skipped: this build did not make the configuration
  first_ = RunClean(host, [&] { session->Plan(); });
  later_ = RunClean(host, [&] { session->Plan(); });
  session->Destroy();
  // The realistic plan is read in full: the first request answers with its edits.
  ASSERT_TRUE(Made(first_.calls, IPC_MSG_EDIT_PLAN)) << "the plan text was refused";
  ASSERT_TRUE(Made(first_.calls, IPC_MSG_GET_PLAN_TEXT));
  if (ReadsWithThisProcessRegistry()) readEnd_ = AllocationsOfReadingThePlan();
  if (ReadsWithThisProcessRegistry() && facts()->readsFirst && facts()->asksStatus) {
    // The status is asked right after reading: the core in this process reads as the plug-in.
    ASSERT_EQ(first_.calls[2].message, IPC_MSG_GET_STATUS);
    ASSERT_EQ(first_.allocationsBefore[2], readEnd_);
  }

  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n); });
  EXPECT_EQ(points, first_.allocations);
  ReportPoints("planning request, " + configuration() + ", " + ModeName(mode()), points);
}

INSTANTIATE_TEST_SUITE_P(, PlanningRequestInjection,
                         testing::Combine(testing::ValuesIn(BuiltPlugins()),
                                          testing::Values(Mode::Transient, Mode::Persistent)),
                         PluginModeName<Param>);

}  // namespace
}  // namespace reliability
