// An allocation failure in the middle of a refresh: for every allocation the refresh makes, that
// one fails (once, or together with every later one). The refresh must stop right there with the
// out-of-memory failure, the lists must hold only complete objects, the host must have seen no
// call beyond the point of failure, nothing may leak (LeakSanitizer in the asan build), and the
// next refresh must work.
#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "support/FaultInjection.h"
#include "unit/world/FixedWorldHost.h"
#include "unit/world/InProcessWorld.h"

namespace ai {
namespace {

using faultinjection::Mode;

class WorldRefreshFailure : public InProcessWorld, public testing::WithParamInterface<Mode> {
 protected:
  WorldRefreshFailure() { plugin->callback = &fixedworld::Callback; }

  // Runs one refresh with allocation `n` failing; returns whether a failure was injected.
  bool RefreshFailingAt(long n) {
    fixedworld::Calls().count = 0;
    bool threw = false;
    bool injected = false;
    {
      faultinjection::ScopedFailure failure(n, GetParam());
      try {
        Refresh();
      } catch (const std::bad_alloc&) {
        threw = true;
      }
      injected = faultinjection::Injected();
    }
    EXPECT_EQ(threw, injected) << "allocation " << n;
    return injected;
  }

  void ExpectCompletePlayers(const CStack<CPlayer*>& list, bool team, const std::int32_t* ids,
                             std::int32_t reported) {
    ASSERT_LE(list.count, reported);
    for (std::int32_t i = 0; i < list.count; ++i) {
      ASSERT_NE(list.items[i], nullptr);
      const CPlayer& player = *list.items[i];
      EXPECT_EQ(player.id, ids[i]);
      EXPECT_EQ(player.value, fixedworld::PlayerValue(team, ids[i]));
      EXPECT_EQ(ValueOf(player.vectorA), fixedworld::PlayerVectorA(ids[i]));
      EXPECT_EQ(ValueOf(player.vectorB), fixedworld::PlayerVectorB(ids[i]));
    }
  }

  void ExpectCompleteFlags() {
    ASSERT_LE(plugin->flags.count, fixedworld::kFlagCount);
    for (std::int32_t j = 0; j < plugin->flags.count; ++j) {
      ASSERT_NE(plugin->flags.items[j], nullptr);
      const CFlag& flag = *plugin->flags.items[j];
      const std::int32_t id = fixedworld::kFlagIds[j];
      EXPECT_EQ(flag.id, id);
      EXPECT_EQ(ValueOf(flag.vectorA), fixedworld::FlagVectorA(id));
      EXPECT_EQ(ValueOf(flag.vectorB), fixedworld::FlagVectorB(id));
    }
  }

  // Each list holds a prefix of its complete contents, and a later list has entries only when
  // the earlier ones are complete: the refresh fills them in order and stops at the failure.
  void ExpectOnlyCompleteObjects() {
    ExpectCompletePlayers(plugin->teamPlayers, true, fixedworld::kTeamIds, fixedworld::kTeamCount);
    ExpectCompletePlayers(plugin->otherPlayers, false, fixedworld::kOtherIds,
                          fixedworld::kOtherCount);
    ExpectCompleteFlags();
    if (plugin->otherPlayers.count > 0) {
      EXPECT_EQ(plugin->teamPlayers.count, fixedworld::kTeamCount);
    }
    if (plugin->flags.count > 0) {
      EXPECT_EQ(plugin->otherPlayers.count, fixedworld::kOtherCount);
    }
    EXPECT_TRUE(fixedworld::CallsAreAPrefixOfARefresh());
  }

  void ExpectCompleteWorld() {
    EXPECT_EQ(plugin->teamPlayers.count, fixedworld::kTeamCount);
    EXPECT_EQ(plugin->otherPlayers.count, fixedworld::kOtherCount);
    EXPECT_EQ(plugin->flags.count, fixedworld::kFlagCount);
    ExpectOnlyCompleteObjects();
    EXPECT_EQ(fixedworld::Calls().count, fixedworld::kFullRefreshCalls);
  }
};

TEST_P(WorldRefreshFailure, StopsAtTheFailureWithCompleteObjectsAndRecovers) {
  // A complete world first, so that every failing refresh also has a previous world to delete.
  Refresh();
  long n = 1;
  for (; RefreshFailingAt(n); ++n) {
    SCOPED_TRACE(testing::Message() << "allocation " << n << " failed");
    ExpectOnlyCompleteObjects();
    fixedworld::Calls().count = 0;
    Refresh();
    ExpectCompleteWorld();
    ASSERT_LT(n, 1000) << "the refresh never stops allocating";
  }
  // The first n past the refresh's last allocation: nothing failed, the world is complete.
  EXPECT_GT(n, 10) << "a refresh of this world makes more allocations than that";
  ExpectCompleteWorld();
}

INSTANTIATE_TEST_SUITE_P(Modes, WorldRefreshFailure,
                         testing::Values(Mode::Transient, Mode::Persistent),
                         [](const testing::TestParamInfo<Mode>& info) {
                           return info.param == Mode::Transient ? std::string("Transient")
                                                                : std::string("Persistent");
                         });

}  // namespace
}  // namespace ai
