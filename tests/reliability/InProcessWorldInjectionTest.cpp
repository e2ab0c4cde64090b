// Allocation-failure injection into the world refresh of an instance in this process, where the
// lists can be inspected: after a refresh that failed at any allocation (into an empty world or
// over a complete one), every list holds only complete objects, in the host's order, the lists
// after a short one are empty, the failure reached the caller, and the only blocks still
// allocated are those objects and the lists' arrays.
#include <gtest/gtest.h>

#include <map>
#include <new>
#include <ostream>
#include <tuple>

#include "hostcall/HostCall.h"
#include "plugin/CPlugin.h"
#include "reliability/InjectionLoop.h"
#include "reliability/ListInvariants.h"
#include "reliability/PausedHost.h"
#include "reliability/WorldScript.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"
#include "world/WorldRefresh.h"

namespace reliability {
namespace {

using aihost::VectorValue;

VectorValue ValueOf(const ai::Vector3D& vector) {
  return {vector.x, vector.y, vector.z, vector.tag};
}

void ExpectPlayers(const ai::CStack<ai::CPlayer*>& list, const std::vector<std::int32_t>& ids,
                   const std::map<std::int32_t, aihost::PlayerAnswer>& answers, const char* name) {
  ExpectListInvariants(list, name);
  ASSERT_LE(list.count, static_cast<std::int32_t>(ids.size())) << name;
  for (std::int32_t i = 0; i < list.count; ++i) {
    const ai::CPlayer* player = list.items[i];
    ASSERT_NE(player, nullptr) << name << " entry " << i;
    EXPECT_EQ(player->id, ids[i]) << name << " entry " << i;
    const aihost::PlayerAnswer& answer = answers.at(ids[i]);
    EXPECT_EQ(player->value, *answer.value) << name << " entry " << i;
    EXPECT_EQ(ValueOf(player->vectorA), *answer.vectorA) << name << " entry " << i;
    EXPECT_EQ(ValueOf(player->vectorB), *answer.vectorB) << name << " entry " << i;
  }
}

void ExpectFlags(const ai::CStack<ai::CFlag*>& list, const std::vector<aihost::FlagAnswer>& flags) {
  ExpectListInvariants(list, "flags");
  ASSERT_LE(list.count, static_cast<std::int32_t>(flags.size()));
  for (std::int32_t j = 0; j < list.count; ++j) {
    const ai::CFlag* flag = list.items[j];
    ASSERT_NE(flag, nullptr) << "flag " << j;
    EXPECT_EQ(flag->id, flags[j].id) << "flag " << j;
    EXPECT_EQ(ValueOf(flag->vectorA), *flags[j].vectorA) << "flag " << j;
    EXPECT_EQ(ValueOf(flag->vectorB), *flags[j].vectorB) << "flag " << j;
  }
}

// Each object is one block (its vectors are members), and so is each list's array.
template <typename Entry>
long BlocksOf(const ai::CStack<Entry>& list) {
  return list.count + (list.items != nullptr ? 1 : 0);
}

struct ScriptedWorld {
  const char* name;
  aihost::HostScript (*script)();
  // The failing refresh replaces a complete world of the same script, so that what it must
  // delete first is there, and a list it leaves untouched would still show the old entries.
  bool overAPreviousWorld = false;
};

void PrintTo(const ScriptedWorld& world, std::ostream* out) { *out << world.name; }

using Param = std::tuple<ScriptedWorld, Mode>;

std::string CaseName(const Param& param) {
  return std::string(std::get<0>(param).name) + "_" + ModeName(std::get<1>(param));
}

class InProcessWorldInjection : public testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    host.script = std::get<0>(GetParam()).script();
    plugin.callback = &PausedHostCallback;
  }

  void Refresh() {
    const ai::HostCallScope scope(plugin.callback);
    ai::RefreshWorld(plugin.teamPlayers, plugin.otherPlayers, plugin.flags);
  }

  std::int32_t Walked(const std::optional<std::int32_t>& second, std::size_t first) const {
    return second ? *second : static_cast<std::int32_t>(first);
  }

  // The whole world the script describes, as far as a refresh walks it.
  void ExpectPrefixOfTheWorld(bool complete) {
    const aihost::HostScript& script = host.script;
    const std::int32_t team = Walked(script.teamCountInSecondCall, script.teamIds->size());
    const std::int32_t other = Walked(script.otherCountInSecondCall, script.otherIds->size());
    const std::int32_t flags = Walked(script.flagCountInSecondCall, script.flags->size());
    ExpectPlayers(plugin.teamPlayers, *script.teamIds, script.teamPlayers, "teamPlayers");
    ExpectPlayers(plugin.otherPlayers, *script.otherIds, script.otherPlayers, "otherPlayers");
    ExpectFlags(plugin.flags, *script.flags);
    EXPECT_LE(plugin.teamPlayers.count, team);
    EXPECT_LE(plugin.otherPlayers.count, other);
    EXPECT_LE(plugin.flags.count, flags);
    // A list is filled only after the one before it is complete.
    if (plugin.teamPlayers.count < team) {
      EXPECT_EQ(plugin.otherPlayers.count, 0);
    }
    if (plugin.teamPlayers.count < team || plugin.otherPlayers.count < other) {
      EXPECT_EQ(plugin.flags.count, 0);
    }
    if (complete) {
      EXPECT_EQ(plugin.teamPlayers.count, team);
      EXPECT_EQ(plugin.otherPlayers.count, other);
      EXPECT_EQ(plugin.flags.count, flags);
    }
  }

  long WorldBlocks() const {
    return BlocksOf(plugin.teamPlayers) + BlocksOf(plugin.otherPlayers) + BlocksOf(plugin.flags);
  }

  void RefreshThePreviousWorld() {
    if (std::get<0>(GetParam()).overAPreviousWorld) Refresh();
  }

  bool FailAt(long n, const CleanRun& clean) {
    faultinjection::StartTracking();
    RefreshThePreviousWorld();
    bool threw = false;
    const ArmedRun run = RunArmed(host, n, std::get<1>(GetParam()), [&] {
      try {
        Refresh();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
    });
    EXPECT_EQ(threw, run.injected) << "failing at allocation " << n;
    EXPECT_EQ(run.calls, clean.CallsBeforeFailureAt(n)) << "failing at allocation " << n;
    ExpectPrefixOfTheWorld(!run.injected);
    if (faultinjection::LiveTrackingAvailable()) {
      EXPECT_EQ(faultinjection::LiveTrackedBlocks(), WorldBlocks())
          << "temporaries left behind, failing at allocation " << n;
    }

    Refresh();
    ExpectPrefixOfTheWorld(true);
    plugin.ClearWorld();
    StopTrackingAndExpectNothingLeft(n);
    return run.injected;
  }

  aihost::RecordingHost host;
  ai::CPlugin plugin;
};

TEST_P(InProcessWorldInjection, WholeObjects) {
  RefreshThePreviousWorld();
  const CleanRun clean = RunClean(host, [&] { Refresh(); });
  plugin.ClearWorld();
  const long points = LoopUntilNoFailure([&](long n) { return FailAt(n, clean); });
  EXPECT_EQ(points, clean.allocations);
  ReportPoints("world refresh in process, " + CaseName(GetParam()), points);
}

INSTANTIATE_TEST_SUITE_P(
    , InProcessWorldInjection,
    testing::Combine(testing::Values(ScriptedWorld{"large", &LargeWorld},
                                     ScriptedWorld{"shrinking", &ShrinkingWorld},
                                     ScriptedWorld{"large_over_earlier_world", &LargeWorld, true}),
                     testing::Values(Mode::Transient, Mode::Persistent)),
    [](const testing::TestParamInfo<Param>& info) { return CaseName(info.param); });

}  // namespace
}  // namespace reliability
