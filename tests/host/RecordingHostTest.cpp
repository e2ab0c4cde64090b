// The recording host as a plug-in meets it: every callback answered from the script, never
// written past what the plug-in allocated, null arrays and null slots taken without a fault, and
// each call recorded as it came.
#include "host/session/RecordingHost.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "ai/ipc.h"

namespace {

using aihost::CallRecord;
using aihost::FlagAnswer;
using aihost::HostScript;
using aihost::RecordingHost;
using aihost::VectorValue;

AI_Vector3D Vector(double x, std::int32_t tag) {
  AI_Vector3D vector{};
  vector.x = x;
  vector.tag = tag;
  return vector;
}

// A plug-in's careless calls: no arrays, or arrays whose every slot is null. The host records
// the call, answers nothing and does not fault.
TEST(RecordingHost, TakesNullArraysAndNullSlotsOfEveryMessage) {
  RecordingHost host;
  host.script.planText = "Kick(\"1\")";
  host.script.status = 3;
  host.script.teamIds = std::vector<std::int32_t>{1};
  host.script.otherIds = std::vector<std::int32_t>{2};
  host.script.flags = std::vector<FlagAnswer>{{5, VectorValue{}, VectorValue{}}};
  const void* nullSlots[4] = {nullptr, nullptr, nullptr, nullptr};
  const int messages[] = {IPC_MSG_GET_PLAN_TEXT, IPC_MSG_GET_STATUS, IPC_MSG_GET_PLAYER_IDS,
                          IPC_MSG_GET_PLAYER,    IPC_MSG_GET_FLAGS,  IPC_MSG_LOG,
                          IPC_MSG_EDIT_PLAN,     IPC_MSG_PLAN,       12345};
  for (const int message : messages) {
    for (const void* array :
         {static_cast<const void*>(nullptr), static_cast<const void*>(nullSlots)}) {
      host.ClearCalls();
      RecordingHost::Callback(message, array, array);
      ASSERT_EQ(host.calls.size(), 1u) << message;
      const CallRecord& call = host.calls[0];
      EXPECT_EQ(call.message, message);
      EXPECT_FALSE(call.number || call.text || call.answeredText) << message;
      EXPECT_TRUE(call.countsAfterAnswer.empty()) << message;
      EXPECT_TRUE(call.OutputSlotIsNull(0)) << message;
    }
  }
  // A message outside the callbacks has no slots to read, whatever it passes.
  RecordingHost::Callback(12345, nullSlots, nullSlots);
  EXPECT_TRUE(host.calls.back().inputSlots.empty());
  EXPECT_EQ(host.Messages(), (std::vector<int>{12345, 12345}));
}

TEST(RecordingHost, CallsGoToTheActiveHostAndNoneWhenItIsGone) {
  std::optional<RecordingHost> first(std::in_place);
  RecordingHost second;
  EXPECT_EQ(RecordingHost::Active(), &second);
  first->Activate();
  RecordingHost::Callback(IPC_MSG_EDIT_PLAN, nullptr, nullptr);
  EXPECT_EQ(first->calls.size(), 1u);
  EXPECT_TRUE(second.calls.empty());
  first.reset();
  EXPECT_EQ(RecordingHost::Active(), nullptr);
  RecordingHost::Callback(IPC_MSG_EDIT_PLAN, nullptr, nullptr);  // ignored, no fault
  EXPECT_TRUE(second.calls.empty());
}

// The plan text is stored only on a flag-1 call with a scripted text; the slot's value on entry
// is recorded either way.
TEST(RecordingHost, StoresThePlanTextOnlyOnAFlagOneCallWithAText) {
  const struct {
    unsigned char flag;
    std::optional<std::string> text;
    bool stored;
  } cases[] = {{1, "Kick(\"1\")", true}, {0, "Kick(\"1\")", false}, {1, std::nullopt, false}};
  for (const auto& c : cases) {
    RecordingHost host;
    host.script.planText = c.text;
    const char* const before = "before";
    const char* text = before;
    const void* inputs[1] = {&c.flag};
    const void* outputs[1] = {&text};
    RecordingHost::Callback(IPC_MSG_GET_PLAN_TEXT, inputs, outputs);
    const CallRecord& call = host.calls.at(0);
    EXPECT_EQ(call.flag, c.flag != 0);
    EXPECT_EQ(call.pointerOnEntry, static_cast<const void*>(before));
    EXPECT_EQ(std::string(text), c.stored ? *c.text : std::string("before"));
    EXPECT_EQ(call.answeredText.has_value(), c.stored);
  }
}

TEST(RecordingHost, StatusAndLogAreRecordedAsTheyCame) {
  RecordingHost host;
  std::int32_t status = 7;
  const void* statusOut[1] = {&status};
  RecordingHost::Callback(IPC_MSG_GET_STATUS, nullptr, statusOut);  // unscripted: left as it was
  host.script.status = 2;
  RecordingHost::Callback(IPC_MSG_GET_STATUS, nullptr, statusOut);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(host.calls[0].countsAfterAnswer, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(host.calls[1].countsOnEntry, (std::vector<std::int32_t>{7}));
  std::int32_t level = 2;
  const void* log[2] = {&level, "line"};
  RecordingHost::Callback(IPC_MSG_LOG, log, nullptr);
  const void* textOnly[2] = {nullptr, "only text"};
  RecordingHost::Callback(IPC_MSG_LOG, textOnly, nullptr);
  EXPECT_EQ(host.calls[2].number, 2);
  EXPECT_EQ(host.calls[2].text, "line");
  EXPECT_FALSE(host.calls[3].number);
  EXPECT_EQ(host.calls[3].text, "only text");
  EXPECT_EQ(host.CallsOf(IPC_MSG_LOG).size(), 2u);
}

// Ids are written only into the entries the plug-in allocated (none for a negative size), counts
// only where the script says, and one array alone is taken as a second call.
TEST(RecordingHost, PlayerIdsNeverGoPastTheAllocatedSizes) {
  const struct {
    const char* name;
    std::int32_t teamAllocated;
    std::int32_t otherAllocated;
    bool teamArray;
    bool otherArray;
    std::optional<std::int32_t> teamCountInSecondCall;
    std::vector<std::int32_t> teamWritten;
    std::vector<std::int32_t> otherWritten;
    std::vector<std::int32_t> countsAfter;
  } cases[] = {
      {"as announced", 3, 2, true, true, std::nullopt, {1, 2, 3}, {4, 5}, {3, 2}},
      {"fewer allocated", 1, 0, true, true, std::nullopt, {1, 0, 0}, {0, 0}, {1, 0}},
      {"negative sizes", -1, -5, true, true, 9, {0, 0, 0}, {0, 0}, {9, -5}},
      {"team array only", 3, 2, true, false, std::nullopt, {1, 2, 3}, {0, 0}, {3, 2}},
      {"other array only", 3, 2, false, true, std::nullopt, {0, 0, 0}, {4, 5}, {3, 2}},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    host.script.teamIds = std::vector<std::int32_t>{1, 2, 3};
    host.script.otherIds = std::vector<std::int32_t>{4, 5};
    host.script.teamCountInSecondCall = c.teamCountInSecondCall;
    std::int32_t counts[2] = {c.teamAllocated, c.otherAllocated};
    std::int32_t team[3] = {0, 0, 0};
    std::int32_t others[2] = {0, 0};
    const void* outputs[4] = {&counts[0], &counts[1], c.teamArray ? team : nullptr,
                              c.otherArray ? others : nullptr};
    RecordingHost::Callback(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
    EXPECT_EQ(std::vector<std::int32_t>(team, team + 3), c.teamWritten) << c.name;
    EXPECT_EQ(std::vector<std::int32_t>(others, others + 2), c.otherWritten) << c.name;
    EXPECT_EQ(host.calls.at(0).countsAfterAnswer, c.countsAfter) << c.name;
  }
  // Unscripted lists leave the first call's sizes and the second call's arrays unwritten.
  RecordingHost host;
  std::int32_t counts[2] = {-3, 4};
  std::int32_t ids[4] = {8, 8, 8, 8};
  const void* first[4] = {&counts[0], &counts[1], nullptr, nullptr};
  RecordingHost::Callback(IPC_MSG_GET_PLAYER_IDS, nullptr, first);
  const void* second[4] = {&counts[0], &counts[1], ids, ids};
  RecordingHost::Callback(IPC_MSG_GET_PLAYER_IDS, nullptr, second);
  EXPECT_EQ(host.calls[0].countsAfterAnswer, (std::vector<std::int32_t>{-3, 4}));
  EXPECT_EQ(ids[0], 8);
  // Only one of the size slots: nothing to answer.
  const void* oneCount[4] = {&counts[0], nullptr, nullptr, nullptr};
  RecordingHost::Callback(IPC_MSG_GET_PLAYER_IDS, nullptr, oneCount);
  EXPECT_TRUE(host.calls[2].countsOnEntry.empty());
}

// A player's answer is written slot by slot, only what the script has, and never into a null
// slot; the vectors the plug-in passed are recorded as they were on entry.
TEST(RecordingHost, PlayerAnswersWriteOnlyWhatTheScriptHas) {
  RecordingHost host;
  host.script.teamPlayers[7] = {1.5, VectorValue{2.0, 0.0, 0.0, 7}, std::nullopt};
  host.script.otherPlayers[4] = {std::nullopt, std::nullopt, VectorValue{0.0, 0.0, 3.0, 4}};
  const struct {
    unsigned char team;
    std::int32_t id;
    bool nullVectors;
    double value;
    double ax;
    double bz;
  } cases[] = {
      {1, 7, false, 1.5, 2.0, -1.0},    // value and vector A
      {0, 4, false, -1.0, -1.0, 3.0},   // vector B only
      {0, 7, false, -1.0, -1.0, -1.0},  // an id of the other list: no answer
      {1, 7, true, 1.5, -1.0, -1.0},    // null vector slots: the value still
  };
  for (const auto& c : cases) {
    host.ClearCalls();
    double value = -1.0;
    AI_Vector3D a = Vector(-1.0, 0);
    AI_Vector3D b = Vector(-1.0, 0);
    b.z = -1.0;
    const void* inputs[2] = {&c.team, &c.id};
    const void* outputs[3] = {&value, c.nullVectors ? nullptr : &a, c.nullVectors ? nullptr : &b};
    RecordingHost::Callback(IPC_MSG_GET_PLAYER, inputs, outputs);
    EXPECT_EQ(value, c.value) << c.id;
    EXPECT_EQ(a.x, c.ax) << c.id;
    EXPECT_EQ(b.z, c.bz) << c.id;
    EXPECT_EQ(host.calls.at(0).vectorsOnEntry.size(), c.nullVectors ? 0u : 2u);
    EXPECT_EQ(host.calls[0].number, c.id);
  }
  // No value slot: the vectors are still answered. A missing flag or id: nothing is.
  const unsigned char team = 1;
  const std::int32_t id = 7;
  AI_Vector3D a{};
  const void* inputs[2] = {&team, &id};
  const void* noValue[3] = {nullptr, &a, nullptr};
  RecordingHost::Callback(IPC_MSG_GET_PLAYER, inputs, noValue);
  EXPECT_EQ(a.x, 2.0);
  a.x = 0.0;
  for (const auto& partial :
       {std::vector<const void*>{nullptr, &id}, std::vector<const void*>{&team, nullptr}}) {
    RecordingHost::Callback(IPC_MSG_GET_PLAYER, partial.data(), noValue);
    EXPECT_EQ(host.calls.back().number.has_value(), partial[1] != nullptr);
    EXPECT_EQ(host.calls.back().flag.has_value(), partial[0] != nullptr);
  }
  EXPECT_EQ(a.x, 0.0);
}

// The flags' second call: entries written up to the allocated count only, null vector pointers
// skipped, the ids array optional, and nothing written without scripted flags.
TEST(RecordingHost, FlagAnswersStayWithinTheAllocatedEntries) {
  const struct {
    const char* name;
    std::int32_t allocated;
    bool scripted;
    bool ids;
    bool nullSecondPointer;
    std::optional<std::int32_t> countInSecondCall;
    std::vector<std::int32_t> idsWritten;
    std::vector<double> xWritten;  // vectors A
    std::int32_t countAfter;
  } cases[] = {
      {"all", 2, true, true, false, std::nullopt, {10, 11}, {1.0, 2.0}, 2},
      {"one allocated", 1, true, true, false, std::nullopt, {10, 0}, {1.0, 0.0}, 1},
      {"negative count", -2, true, true, false, 5, {0, 0}, {0.0, 0.0}, 5},
      {"no ids array", 2, true, false, false, std::nullopt, {0, 0}, {1.0, 2.0}, 2},
      {"a null pointer", 2, true, true, true, std::nullopt, {10, 11}, {1.0, 0.0}, 2},
      {"unscripted", 2, false, true, false, std::nullopt, {0, 0}, {0.0, 0.0}, 2},
  };
  for (const auto& c : cases) {
    RecordingHost host;
    if (c.scripted) {
      host.script.flags = std::vector<FlagAnswer>{
          {10, VectorValue{1.0, 0.0, 0.0, 1}, VectorValue{0.0, 1.0, 0.0, 1}},
          {11, VectorValue{2.0, 0.0, 0.0, 2}, std::nullopt},
          {12, VectorValue{3.0, 0.0, 0.0, 3}, VectorValue{}}};
    }
    host.script.flagCountInSecondCall = c.countInSecondCall;
    std::int32_t count = c.allocated;
    std::int32_t ids[2] = {0, 0};
    AI_Vector3D a[2] = {};
    AI_Vector3D b[2] = {};
    AI_Vector3D* pointersA[2] = {&a[0], c.nullSecondPointer ? nullptr : &a[1]};
    AI_Vector3D* pointersB[2] = {&b[0], c.nullSecondPointer ? nullptr : &b[1]};
    const void* outputs[4] = {&count, c.ids ? ids : nullptr, pointersA, pointersB};
    RecordingHost::Callback(IPC_MSG_GET_FLAGS, nullptr, outputs);
    EXPECT_EQ(std::vector<std::int32_t>(ids, ids + 2), c.idsWritten) << c.name;
    EXPECT_EQ((std::vector<double>{a[0].x, a[1].x}), c.xWritten) << c.name;
    EXPECT_EQ(host.calls.at(0).countsAfterAnswer, (std::vector<std::int32_t>{c.countAfter}))
        << c.name;
    const std::size_t entries = static_cast<std::size_t>(c.allocated < 0 ? 0 : c.allocated);
    EXPECT_EQ(host.calls[0].vectorPointers.size(), 2 * entries) << c.name;
  }
  // One vector array alone is a second call too; the first call writes the scripted count, or
  // leaves it unwritten without flags.
  RecordingHost host;
  std::int32_t count = 1;
  AI_Vector3D b = Vector(9.0, 9);
  AI_Vector3D* pointersB[1] = {&b};
  const void* onlyB[4] = {&count, nullptr, nullptr, pointersB};
  RecordingHost::Callback(IPC_MSG_GET_FLAGS, nullptr, onlyB);
  EXPECT_EQ(host.calls[0].vectorsOnEntry.at(0).x, 9.0);
  host.script.flags = std::vector<FlagAnswer>{{3, VectorValue{4.0, 0.0, 0.0, 1}, VectorValue{}}};
  AI_Vector3D a{};
  AI_Vector3D* pointersA[1] = {&a};
  const void* onlyA[4] = {&count, nullptr, pointersA, nullptr};
  RecordingHost::Callback(IPC_MSG_GET_FLAGS, nullptr, onlyA);
  EXPECT_EQ(a.x, 4.0);
  host.script.flags.reset();
  const void* first[4] = {&count, nullptr, nullptr, nullptr};
  RecordingHost::Callback(IPC_MSG_GET_FLAGS, nullptr, first);
  EXPECT_EQ(count, 1);
  host.script.flagCountInFirstCall = -4;
  RecordingHost::Callback(IPC_MSG_GET_FLAGS, nullptr, first);
  EXPECT_EQ(count, -4);
}

}  // namespace
