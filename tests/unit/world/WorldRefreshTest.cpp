// The world refresh run inside the test process, where the lists it leaves are visible: what a
// host cannot see from outside (which objects the lists hold, with which fields, and when the
// previous world is deleted).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ai/ipc.h"
#include "support/WorldCases.h"
#include "unit/world/CountedObjects.h"
#include "unit/world/InProcessWorld.h"

namespace ai {
namespace {

using aihost::FlagAnswer;
using aihost::PlayerAnswer;
using aihost::VectorValue;

const VectorValue kZero = {0.0, 0.0, 0.0, 0};

class WorldRefreshLists : public InProcessWorld, public testing::WithParamInterface<WorldCase> {};

// Two refreshes with the same answers give the same lists: nothing doubles or carries over.
TEST_P(WorldRefreshLists, OneObjectPerEntryInHostsOrder) {
  const WorldCase& c = GetParam();
  host.script = c.script;
  for (int refresh = 1; refresh <= 2; ++refresh) {
    Refresh();
    EXPECT_EQ(IdsOf(plugin->teamPlayers), c.teamIds) << "refresh " << refresh;
    EXPECT_EQ(IdsOf(plugin->otherPlayers), c.otherIds) << "refresh " << refresh;
    EXPECT_EQ(IdsOf(plugin->flags), c.flagIds) << "refresh " << refresh;
  }
}

INSTANTIATE_TEST_SUITE_P(, WorldRefreshLists, testing::ValuesIn(WorldCases()),
                         [](const testing::TestParamInfo<WorldCase>& info) {
                           return info.param.name;
                         });

using WorldRefreshInProcess = InProcessWorld;

TEST_F(WorldRefreshInProcess, ObjectsCarryWhatTheHostWroteAtTheContractOffsets) {
  const VectorValue a7 = {1.5, -2.5, 3.5, 0x7fffffff};
  const VectorValue b7 = {1e300, -0.0, 4.25, -5};
  const VectorValue a9 = {9.0, 9.5, 10.0, INT32_MIN};
  const VectorValue b9 = {-9.0, -9.5, -10.0, 99};
  const VectorValue a4 = {4.0, 4.5, 5.0, 44};
  const VectorValue b4 = {-4.0, -4.5, -5.0, 45};
  const VectorValue flagA = {11.0, 12.0, 13.0, 14};
  const VectorValue flagB = {21.0, 22.0, 23.0, 24};
  const VectorValue flagC = {31.0, 32.0, 33.0, 34};
  host.script.teamIds = std::vector<std::int32_t>{7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.teamPlayers = {{7, PlayerAnswer{0.75, a7, b7}}, {9, PlayerAnswer{-9.25, a9, b9}}};
  host.script.otherPlayers = {{4, PlayerAnswer{4.5, a4, b4}}};
  host.script.flags = std::vector<FlagAnswer>{{31, flagA, flagB}, {32, flagC, std::nullopt}};
  Refresh();

  ASSERT_EQ(IdsOf(plugin->teamPlayers), (std::vector<std::int32_t>{7, 9}));
  const CPlayer& p7 = *plugin->teamPlayers.items[0];
  const CPlayer& p9 = *plugin->teamPlayers.items[1];
  EXPECT_EQ(p7.value, 0.75);
  EXPECT_EQ(ValueOf(p7.vectorA), a7);
  EXPECT_EQ(ValueOf(p7.vectorB), b7);
  EXPECT_EQ(p9.value, -9.25);
  EXPECT_EQ(ValueOf(p9.vectorA), a9);
  EXPECT_EQ(ValueOf(p9.vectorB), b9);
  ASSERT_EQ(IdsOf(plugin->otherPlayers), (std::vector<std::int32_t>{4}));
  const CPlayer& p4 = *plugin->otherPlayers.items[0];
  EXPECT_EQ(p4.value, 4.5);
  EXPECT_EQ(ValueOf(p4.vectorA), a4);
  EXPECT_EQ(ValueOf(p4.vectorB), b4);
  ASSERT_EQ(IdsOf(plugin->flags), (std::vector<std::int32_t>{31, 32}));
  EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorA), flagA);
  EXPECT_EQ(ValueOf(plugin->flags.items[0]->vectorB), flagB);
  EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorA), flagC);
  EXPECT_EQ(ValueOf(plugin->flags.items[1]->vectorB), kZero);
}

// The scratch values of the player queries start at zero once per refresh and carry over from
// query to query, across both lists: a player the host leaves unanswered repeats the previous one.
TEST_F(WorldRefreshInProcess, UnansweredPlayerFieldsRepeatThePreviousQuery) {
  const VectorValue a7 = {1.0, 2.0, 3.0, 5};
  const VectorValue b7 = {4.0, 5.0, 6.0, 6};
  const VectorValue b9 = {7.0, 8.0, 9.0, 7};
  host.script.teamIds = std::vector<std::int32_t>{3, 7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.teamPlayers = {{7, PlayerAnswer{2.5, a7, b7}},
                             {9, PlayerAnswer{std::nullopt, std::nullopt, b9}}};
  for (int refresh = 1; refresh <= 2; ++refresh) {
    Refresh();
    ASSERT_EQ(plugin->teamPlayers.count, 3);
    ASSERT_EQ(plugin->otherPlayers.count, 1);
    const CPlayer& p3 = *plugin->teamPlayers.items[0];
    const CPlayer& p9 = *plugin->teamPlayers.items[2];
    const CPlayer& p4 = *plugin->otherPlayers.items[0];
    EXPECT_EQ(p3.value, 0.0) << "refresh " << refresh;  // the scratch start, not the -1.0 default
    EXPECT_EQ(ValueOf(p3.vectorA), kZero) << "refresh " << refresh;
    EXPECT_EQ(ValueOf(p3.vectorB), kZero) << "refresh " << refresh;
    EXPECT_EQ(p9.value, 2.5);
    EXPECT_EQ(ValueOf(p9.vectorA), a7);
    EXPECT_EQ(ValueOf(p9.vectorB), b9);
    EXPECT_EQ(p4.value, 2.5);
    EXPECT_EQ(ValueOf(p4.vectorA), a7);
    EXPECT_EQ(ValueOf(p4.vectorB), b9);
  }
}

// Every refresh hands the host fresh zeroed flag vectors, even after a refresh whose host wrote
// into them.
TEST_F(WorldRefreshInProcess, UnwrittenFlagVectorsStayZero) {
  const VectorValue written = {1.0, 2.0, 3.0, 4};
  host.script.flags = std::vector<FlagAnswer>{{31, written, written}, {32, written, written}};
  Refresh();
  host.script.flags =
      std::vector<FlagAnswer>{{41, std::nullopt, std::nullopt}, {42, std::nullopt, std::nullopt}};
  Refresh();
  ASSERT_EQ(IdsOf(plugin->flags), (std::vector<std::int32_t>{41, 42}));
  for (std::int32_t j = 0; j < plugin->flags.count; ++j) {
    EXPECT_EQ(ValueOf(plugin->flags.items[j]->vectorA), kZero) << "flag " << j;
    EXPECT_EQ(ValueOf(plugin->flags.items[j]->vectorB), kZero) << "flag " << j;
  }
}

// How many objects of the preloaded world had been deleted when the host was first called.
DeletionLog* preloadedDeletions = nullptr;
std::size_t deletedBeforeFirstCall = 0;
bool firstCallSeen = false;

void NoteDeletionsThenRecord(int message, const void* inputs, const void* outputs) {
  if (!firstCallSeen) deletedBeforeFirstCall = preloadedDeletions->size();
  firstCallSeen = true;
  aihost::RecordingHost::Callback(message, inputs, outputs);
}

TEST_F(WorldRefreshInProcess, DeletesThePreviousWorldBeforeTheFirstQuery) {
  DeletionLog log;
  plugin->teamPlayers.Append(new CountedPlayer(log, "team"));
  plugin->otherPlayers.Append(new CountedPlayer(log, "other"));
  plugin->flags.Append(new CountedFlag(log, "flag"));
  preloadedDeletions = &log;
  firstCallSeen = false;
  plugin->callback = &NoteDeletionsThenRecord;
  Refresh();
  EXPECT_TRUE(firstCallSeen);
  EXPECT_EQ(deletedBeforeFirstCall, 3u);
  EXPECT_EQ(log, (DeletionLog{"team", "other", "flag"}));
  EXPECT_EQ(plugin->teamPlayers.count + plugin->otherPlayers.count + plugin->flags.count, 0);
}

// A host that reports sizes but never fills the id arrays: the ids read as 0, not as whatever
// the allocator left in the memory.
std::vector<std::int32_t> queriedIds;

void SizesWithoutIds(int message, const void* inputs, const void* outputs) {
  const auto* out = static_cast<const void* const*>(outputs);
  const std::int32_t two = 2;
  if (message == IPC_MSG_GET_PLAYER_IDS && out[2] == nullptr) {
    std::memcpy(const_cast<void*>(out[0]), &two, sizeof two);
    std::memcpy(const_cast<void*>(out[1]), &two, sizeof two);
  } else if (message == IPC_MSG_GET_FLAGS && out[1] == nullptr) {
    std::memcpy(const_cast<void*>(out[0]), &two, sizeof two);
  } else if (message == IPC_MSG_GET_PLAYER) {
    std::int32_t id = 0;
    std::memcpy(&id, static_cast<const void* const*>(inputs)[1], sizeof id);
    queriedIds.push_back(id);
  }
}

TEST_F(WorldRefreshInProcess, IdsTheHostLeavesUnwrittenReadAsZero) {
  queriedIds.clear();
  plugin->callback = &SizesWithoutIds;
  Refresh();
  EXPECT_EQ(queriedIds, (std::vector<std::int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(IdsOf(plugin->teamPlayers), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(IdsOf(plugin->otherPlayers), (std::vector<std::int32_t>{0, 0}));
  EXPECT_EQ(IdsOf(plugin->flags), (std::vector<std::int32_t>{0, 0}));
}

// A host that writes into the id slot it was given: each player keeps the id it was asked for.
void AnswerThenOverwriteTheId(int message, const void* inputs, const void* outputs) {
  aihost::RecordingHost::Callback(message, inputs, outputs);
  if (message != IPC_MSG_GET_PLAYER) return;
  const std::int32_t scribbled = -1;
  std::memcpy(const_cast<void*>(static_cast<const void* const*>(inputs)[1]), &scribbled,
              sizeof scribbled);
}

TEST_F(WorldRefreshInProcess, PlayersKeepTheIdAskedForWhateverTheHostWrites) {
  host.script.teamIds = std::vector<std::int32_t>{7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  plugin->callback = &AnswerThenOverwriteTheId;
  Refresh();
  EXPECT_EQ(IdsOf(plugin->teamPlayers), (std::vector<std::int32_t>{7, 9}));
  EXPECT_EQ(IdsOf(plugin->otherPlayers), (std::vector<std::int32_t>{4}));
}

}  // namespace
}  // namespace ai
