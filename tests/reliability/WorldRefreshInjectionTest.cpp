// Allocation-failure injection through the built plug-ins: every allocation of a world refresh
// fails in turn, once and from then on. After each failing refresh the host must have seen
// exactly the calls made before the failing allocation, the plug-in must still answer an
// ordinary refresh in full, and once the instance is destroyed nothing it allocated is left.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "reliability/InjectionLoop.h"
#include "reliability/PausedHost.h"
#include "reliability/WorldScript.h"
#include "support/PluginTest.h"

namespace reliability {
namespace {

using Param = std::tuple<BuiltPlugin, Mode>;

class WorldRefreshInjection : public PluginTest, public testing::WithParamInterface<Param> {
 protected:
  void SetUp() override {
    Load(std::get<0>(GetParam()).configuration);
    host.script = LargeWorld();
  }

  void StartInstance() const {
    session->Init();
    session->SetCallback(&PausedHostCallback);
  }

  // One run of the loop; returns whether a failure was injected.
  bool FailAt(long n, const CleanRun& clean) {
    faultinjection::StartTracking();
    StartInstance();
    const ArmedRun run = RunArmed(host, n, mode(), [&] { session->UpdateWorld(); });
    EXPECT_EQ(run.calls, clean.CallsBeforeFailureAt(n)) << "failing at allocation " << n;

    // The failed refresh left a world that the next refresh can delete and rebuild in full.
    session->UpdateWorld();
    EXPECT_EQ(SeenCalls(host), clean.calls) << "refresh after a failure at allocation " << n;
    host.ClearCalls();
    session->Destroy();
    StopTrackingAndExpectNothingLeft(n);
    return run.injected;
  }

  Mode mode() const { return std::get<1>(GetParam()); }
};

TEST_P(WorldRefreshInjection, EveryAllocationMayFail) {
  StartInstance();
  const CleanRun clean = RunClean(host, [&] { session->UpdateWorld(); });
  session->Destroy();
  ASSERT_EQ(clean.calls.size(), 2u + kTeamPlayers + kOtherPlayers + 2u);

  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n, clean); });
  EXPECT_EQ(points, clean.allocations);
  ReportPoints("world refresh, " + std::get<0>(GetParam()).configuration + ", " + ModeName(mode()),
               points);
}

INSTANTIATE_TEST_SUITE_P(Built, WorldRefreshInjection,
                         testing::Combine(testing::ValuesIn(BuiltPlugins()),
                                          testing::Values(Mode::Transient, Mode::Persistent)),
                         PluginModeName<Param>);

}  // namespace
}  // namespace reliability
