// The planning context: what a step sees of the host (its status, its log) and of the instance's
// world. The host calls go to the request's callback, as the step makes them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/ipc.h"
#include "containers/OwnedEntries.h"
#include "plan/CActionPlan.h"
#include "plugin/CPlugin.h"
#include "strategy/PlanningContext.h"
#include "unit/plan/FakeHost.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace ai {
namespace {

// Records the log lines while the call lasts: the text is the plug-in's only during the call.
class LogHost : public FakeHost {
 public:
  LogHost() {
    answer = [this](const Call& call) {
      EXPECT_EQ(call.message, IPC_MSG_LOG);
      EXPECT_EQ(call.outputs, nullptr);
      level = aihost::ReadInt(aihost::SlotAt(call.inputs, 0));
      lines.push_back(static_cast<const char*>(aihost::SlotAt(call.inputs, 1)));
    };
  }

  std::int32_t level = 0;
  std::vector<std::string> lines;
};

// A context over an empty world, as a step gets it before the first refresh.
class PlanningContextTest : public ::testing::Test {
 protected:
  CPlugin instance;
  WorldView world = instance.World();
  CActionPlan plan;
  PlanningContext context{world, plan};
};

TEST_F(PlanningContextTest, LogSendsTheFormattedLineWithLevelTwo) {
  LogHost host;
  context.Log("Planning action ~!");
  EXPECT_EQ(host.level, 2);
  context.Log("%d %s %.1f%%", -7, "x", 75.0);
  EXPECT_EQ(host.lines, (std::vector<std::string>{"Planning action ~!", "-7 x 75.0%"}));
}

TEST_F(PlanningContextTest, LogCutsALongLineAfterItsCharacterLimit) {
  LogHost host;
  const std::string longText(AI_LOG_MAX_CHARS + 100, 'a');
  const std::string exact(AI_LOG_MAX_CHARS, 'b');
  context.Log("%s", longText.c_str());
  context.Log("%s", exact.c_str());
  EXPECT_EQ(host.lines, (std::vector<std::string>{longText.substr(0, AI_LOG_MAX_CHARS), exact}));
}

// A wide character the C locale cannot encode makes formatting fail part-way; what it left in
// the buffer is unspecified, so the line sent is empty rather than those bytes. Windows' C
// library leaves such a character out instead of failing, so there the case does not arise.
TEST_F(PlanningContextTest, LogSendsAnEmptyLineWhenFormattingFails) {
  char probe[16];
  if (std::snprintf(probe, sizeof probe, "%ls", L"\u00e9") >= 0) {
    GTEST_SKIP() << "this C library formats a character the C locale cannot encode without failing";
  }
  LogHost host;
  context.Log("before %ls after", L"\u00e9");
  EXPECT_EQ(host.lines, std::vector<std::string>{""});
}

TEST_F(PlanningContextTest, AskHostStatusReadsTheAnswerAndCountsNoAnswerAsZero) {
  FakeHost host;
  std::int32_t answer = 0;
  bool answers = true;
  host.answer = [&](const FakeHost::Call& call) {
    EXPECT_EQ(call.message, IPC_MSG_GET_STATUS);
    EXPECT_EQ(call.inputs, nullptr);
    if (answers) aihost::WriteInt(aihost::SlotAt(call.outputs, 0), answer);
  };
  for (const std::int32_t status : {3, -1, 2}) {
    answer = status;
    EXPECT_EQ(context.AskHostStatus(), status);
  }
  answers = false;
  EXPECT_EQ(context.AskHostStatus(), 0);
}

template <typename Entry>
void AppendWithId(CStack<Entry*>& list, std::int32_t id) {
  auto entry = std::make_unique<Entry>();
  entry->id = id;
  AppendOwned(list, std::move(entry));
}

// Each list of the instance in its own place of the view, entries in list order.
TEST_F(PlanningContextTest, WorldShowsEachListOfTheInstance) {
  AppendWithId(instance.teamPlayers, 11);
  AppendWithId(instance.teamPlayers, 12);
  AppendWithId(instance.otherPlayers, 21);
  AppendWithId(instance.flags, 31);

  const WorldView& seen = context.World();
  ASSERT_EQ(seen.teamPlayers.Count(), 2);
  EXPECT_EQ(seen.teamPlayers[0].id, 11);
  EXPECT_EQ(seen.teamPlayers[1].id, 12);
  ASSERT_EQ(seen.otherPlayers.Count(), 1);
  EXPECT_EQ(seen.otherPlayers[0].id, 21);
  ASSERT_EQ(seen.flags.Count(), 1);
  EXPECT_EQ(seen.flags[0].id, 31);
  EXPECT_EQ(&context.Plan(), &plan);
}

}  // namespace
}  // namespace ai
