// A world refresh with 11 + 11 players and 28 flags, through the entry point, beside its floor
// (WorldRefreshFloor). The world refresh is the same code in every configuration, so one plug-in
// stands for all.
#include <benchmark/benchmark.h>

#include <string>

#include "host/loading/PluginLibrary.h"
#include "host/session/PluginSession.h"
#include "plugin/BenchPlugins.h"
#include "plugin/InstantHost.h"
#include "plugin/PluginBenchmarks.h"
#include "plugin/WorldRefreshFloor.h"
#include "support/BenchMain.h"
#include "support/FloorComparison.h"
#include "support/Goals.h"

namespace aibench {
namespace {

constexpr int kTeamPlayers = 11;
constexpr int kOtherPlayers = 11;
constexpr int kFlags = 28;
constexpr const char* kName = "WorldRefresh/11+11_players_28_flags";

// One refresh makes the calls of the protocol, in number: the ids twice, one query per player,
// the flags twice.
bool MadeTheProtocolCalls(const InstantHost& host) {
  return host.CallsOf(IPC_MSG_GET_PLAYER_IDS) == 2 &&
         host.CallsOf(IPC_MSG_GET_PLAYER) == kTeamPlayers + kOtherPlayers &&
         host.CallsOf(IPC_MSG_GET_FLAGS) == 2;
}

void WorldRefresh(benchmark::State& state, const std::string& path) {
  InstantHost host;
  host.SetWorld(kTeamPlayers, kOtherPlayers, kFlags);
  aihost::PluginSession session(aihost::PluginLibrary::Load(path));
  session.Init();
  session.SetCallback(&InstantHost::Callback);
  session.UpdateWorld();
  const bool pluginCalled = MadeTheProtocolCalls(host);
  host.ClearCalls();
  WorldRefreshFloor floor;
  floor.Refresh(&InstantHost::Callback);
  const bool floorCalled = MadeTheProtocolCalls(host) &&
                           floor.playerCount() == kTeamPlayers + kOtherPlayers &&
                           floor.flagCount() == kFlags;
  if (!pluginCalled || !floorCalled) {
    state.SkipWithError("the refresh did not make the calls of the protocol");
    session.Destroy();
    return;
  }
  FloorComparison comparison(state, 16);
  while (comparison.KeepRunning()) {
    comparison.TimeOperation([&session] { session.UpdateWorld(); });
    comparison.TimeFloor([&floor] { floor.Refresh(&InstantHost::Callback); });
  }
  comparison.Report(kTeamPlayers + kOtherPlayers + kFlags, "object");
  session.Destroy();
}

}  // namespace

void RegisterWorldRefreshBenchmarks(const BenchOptions& options) {
  if (BenchPlugins().empty()) return;
  Configure(benchmark::RegisterBenchmark(kName, WorldRefresh, BenchPlugins().front().path),
            options);
  AddGoal({"world refresh within 1.1x of its floor", Goal::Kind::AtMost, {kName}, "x_floor", 1.1});
}

}  // namespace aibench
