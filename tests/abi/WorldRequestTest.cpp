// The world refresh as a host sees it, through each built plug-in: which calls come, in which
// order, with which slots, and what the host finds in the plug-in's vectors when it is called.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ai/ipc.h"
#include "support/PluginTest.h"
#include "support/WorldCases.h"

namespace {

using aihost::CallRecord;
using aihost::FlagAnswer;
using aihost::HostScript;
using aihost::PlayerAnswer;
using aihost::VectorValue;

using PlayerQuery = std::pair<bool, std::int32_t>;  // teamFlag, id

const VectorValue kZero = {0.0, 0.0, 0.0, 0};

std::vector<PlayerQuery> PlayerQueriesOf(const aihost::RecordingHost& host) {
  std::vector<PlayerQuery> queries;
  for (const CallRecord& call : host.CallsOf(IPC_MSG_GET_PLAYER)) {
    queries.emplace_back(call.flag.value_or(false), call.number.value_or(-1));
  }
  return queries;
}

std::vector<PlayerQuery> ExpectedPlayerQueries(const WorldCase& c) {
  std::vector<PlayerQuery> queries;
  for (std::int32_t id : c.teamIds) queries.emplace_back(true, id);
  for (std::int32_t id : c.otherIds) queries.emplace_back(false, id);
  return queries;
}

// What the scripted host writes as a count in the first call of a list query.
template <typename Entry>
std::int32_t FirstCallCount(const std::optional<std::vector<Entry>>& list,
                            const std::optional<std::int32_t>& count) {
  if (count) return *count;
  return list ? static_cast<std::int32_t>(list->size()) : 0;
}

class WorldRefreshCalls : public PluginTest,
                          public testing::WithParamInterface<std::tuple<BuiltPlugin, WorldCase>> {
 protected:
  void SetUp() override {
    Load(std::get<0>(GetParam()).configuration);
    if (session) session->Start();
  }
  const WorldCase& Case() const { return std::get<1>(GetParam()); }
};

TEST_P(WorldRefreshCalls, HostSees) {
  const WorldCase& c = Case();
  host.script = c.script;
  session->UpdateWorld();
  EXPECT_EQ(host.Messages(), ExpectedMessages(c));
  EXPECT_EQ(PlayerQueriesOf(host), ExpectedPlayerQueries(c));

  // The player ids: sizes first, then arrays (non-null even for 0) in the same outputs array,
  // with the counts as the host left them in the first call.
  const std::vector<CallRecord> idCalls = host.CallsOf(IPC_MSG_GET_PLAYER_IDS);
  ASSERT_EQ(idCalls.size(), 2u);
  const CallRecord& sizes = idCalls[0];
  const CallRecord& ids = idCalls[1];
  EXPECT_EQ(sizes.inputs, nullptr);
  EXPECT_EQ(ids.inputs, nullptr);
  EXPECT_EQ(sizes.countsOnEntry, (std::vector<std::int32_t>{0, 0}));
  EXPECT_TRUE(sizes.OutputSlotIsNull(AI_GET_PLAYER_IDS_OUT_TEAM_IDS) &&
              sizes.OutputSlotIsNull(AI_GET_PLAYER_IDS_OUT_OTHER_IDS));
  EXPECT_EQ(ids.outputs, sizes.outputs);
  EXPECT_FALSE(ids.OutputSlotIsNull(AI_GET_PLAYER_IDS_OUT_TEAM_IDS));
  EXPECT_FALSE(ids.OutputSlotIsNull(AI_GET_PLAYER_IDS_OUT_OTHER_IDS));
  EXPECT_EQ(ids.countsOnEntry,
            (std::vector<std::int32_t>{
                FirstCallCount(c.script.teamIds, c.script.teamCountInFirstCall),
                FirstCallCount(c.script.otherIds, c.script.otherCountInFirstCall)}));

  for (const CallRecord& player : host.CallsOf(IPC_MSG_GET_PLAYER)) {
    EXPECT_FALSE(player.OutputSlotIsNull(AI_GET_PLAYER_OUT_VALUE) ||
                 player.OutputSlotIsNull(AI_GET_PLAYER_OUT_VECTOR_A) ||
                 player.OutputSlotIsNull(AI_GET_PLAYER_OUT_VECTOR_B));
  }

  // The flags: the count first, then a second outputs array around the same count, whose
  // vectors are all zero when the host first sees them.
  const std::vector<CallRecord> flagCalls = host.CallsOf(IPC_MSG_GET_FLAGS);
  ASSERT_EQ(flagCalls.size(), c.secondFlagCall ? 2u : 1u);
  const CallRecord& count = flagCalls[0];
  EXPECT_EQ(count.inputs, nullptr);
  EXPECT_EQ(count.countsOnEntry, (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(count.OutputSlotIsNull(AI_GET_FLAGS_OUT_IDS) &&
              count.OutputSlotIsNull(AI_GET_FLAGS_OUT_VECTORS_A) &&
              count.OutputSlotIsNull(AI_GET_FLAGS_OUT_VECTORS_B));
  if (!c.secondFlagCall) return;
  const CallRecord& fill = flagCalls[1];
  const std::int32_t reported = FirstCallCount(c.script.flags, c.script.flagCountInFirstCall);
  EXPECT_EQ(fill.inputs, nullptr);
  EXPECT_EQ(fill.outputSlots[AI_GET_FLAGS_OUT_COUNT], count.outputSlots[AI_GET_FLAGS_OUT_COUNT]);
  EXPECT_EQ(fill.countsOnEntry, (std::vector<std::int32_t>{reported}));
  EXPECT_FALSE(fill.OutputSlotIsNull(AI_GET_FLAGS_OUT_IDS) ||
               fill.OutputSlotIsNull(AI_GET_FLAGS_OUT_VECTORS_A) ||
               fill.OutputSlotIsNull(AI_GET_FLAGS_OUT_VECTORS_B));
  EXPECT_EQ(fill.vectorsOnEntry, std::vector<VectorValue>(2 * reported, kZero));
}

INSTANTIATE_TEST_SUITE_P(
    , WorldRefreshCalls,
    testing::Combine(testing::ValuesIn(BuiltPlugins()), testing::ValuesIn(WorldCases())),
    [](const testing::TestParamInfo<std::tuple<BuiltPlugin, WorldCase>>& info) {
      return TestNameOf(std::get<0>(info.param).configuration) + "_" + std::get<1>(info.param).name;
    });

class WorldRefresh : public EveryPluginTest {
 protected:
  void SetUp() override {
    EveryPluginTest::SetUp();
    if (session) session->Start();
  }
};

// The first player sees zeroed vectors; a value the host writes and does not overwrite stays for
// the next queries, also across the two lists.
TEST_P(WorldRefresh, VectorsCarryOverBetweenPlayerQueries) {
  const VectorValue answer = {1.0, 2.0, 3.0, 5};
  host.script.teamIds = std::vector<std::int32_t>{7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.teamPlayers = {{7, PlayerAnswer{std::nullopt, answer, std::nullopt}}};
  session->UpdateWorld();
  const std::vector<CallRecord> players = host.CallsOf(IPC_MSG_GET_PLAYER);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0].vectorsOnEntry, (std::vector<VectorValue>{kZero, kZero}));
  EXPECT_EQ(players[1].vectorsOnEntry, (std::vector<VectorValue>{answer, kZero}));
  EXPECT_EQ(players[2].vectorsOnEntry, (std::vector<VectorValue>{answer, kZero}));
  EXPECT_EQ(players[1].vectorsOnEntry[0].tag, 5);
}

// Nothing of one refresh is seen in the next: the same calls again, the scratch vectors zero again
// for the first player, and fresh zeroed flag vectors although the host wrote into the last ones.
TEST_P(WorldRefresh, TwoRefreshesInARowLookTheSame) {
  const VectorValue written = {1.0, 2.0, 3.0, 4};
  host.script.teamIds = std::vector<std::int32_t>{7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.teamPlayers = {{9, PlayerAnswer{1.0, written, written}}};
  host.script.flags = std::vector<FlagAnswer>{{31, written, written}, {32, written, written}};
  std::vector<std::vector<CallRecord>> refreshes;
  for (int refresh = 0; refresh < 2; ++refresh) {
    host.ClearCalls();
    session->UpdateWorld();
    refreshes.push_back(host.calls);
  }
  ASSERT_EQ(refreshes[0].size(), refreshes[1].size());
  for (std::size_t i = 0; i < refreshes[0].size(); ++i) {
    const CallRecord& first = refreshes[0][i];
    const CallRecord& second = refreshes[1][i];
    EXPECT_EQ(second.message, first.message) << "call " << i;
    EXPECT_EQ(second.flag, first.flag) << "call " << i;
    EXPECT_EQ(second.number, first.number) << "call " << i;
    EXPECT_EQ(second.countsOnEntry, first.countsOnEntry) << "call " << i;
    EXPECT_EQ(second.vectorsOnEntry, first.vectorsOnEntry) << "call " << i;
  }
  const std::vector<CallRecord> flagCalls = host.CallsOf(IPC_MSG_GET_FLAGS);
  ASSERT_EQ(flagCalls.size(), 2u);
  EXPECT_EQ(flagCalls[1].vectorsOnEntry, std::vector<VectorValue>(4, kZero));
}

// Every player and flag of every refresh is deleted exactly once: by the next refresh or by the
// destruction (LeakSanitizer and AddressSanitizer see a miss or a second delete in the asan build).
TEST_P(WorldRefresh, SeveralRefreshesThenDestroyEndCleanly) {
  host.script.teamIds = std::vector<std::int32_t>{7, 9};
  host.script.otherIds = std::vector<std::int32_t>{4};
  host.script.flags = std::vector<FlagAnswer>{{31, std::nullopt, std::nullopt}};
  for (int refresh = 0; refresh < 3; ++refresh) session->UpdateWorld();
  EXPECT_EQ(host.CallsOf(IPC_MSG_GET_PLAYER_IDS).size(), 6u);
  session->Destroy();
  host.ClearCalls();
  session->UpdateWorld();
  EXPECT_TRUE(host.calls.empty());
}

INSTANTIATE_FOR_EVERY_PLUGIN(WorldRefresh);

}  // namespace
