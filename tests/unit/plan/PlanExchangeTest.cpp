/*
 * Tests the two exchanges with the host, using a FakeHost that records each call and answers
 * through a lambda. ReadHostPlan sends the same message twice: first with a nonzero flag to get
 * the text, then with zero to say the host may release it. CommitEdits sends the edit log as one
 * text and leaves the plan empty. The lambdas read the slots during the call, since the texts
 * behind them need not outlive it.
 */
#include "plan/PlanExchange.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "plan/CActionPlan.h"
#include "skills/CKickHighSkill.h"
#include "support/FaultInjection.h"
#include "unit/plan/FakeHost.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

bool FlagOf(const FakeHost::Call& call) {
  return *static_cast<const unsigned char*>(aihost::SlotAt(call.inputs, 0)) != 0;
}

// The recorded pointer is const, but a host answers by writing into the output slot, hence the
// cast.
const char** TextSlotOf(const FakeHost::Call& call) {
  return static_cast<const char**>(const_cast<void*>(aihost::SlotAt(call.outputs, 0)));
}

TEST(ReadHostPlan, CopiesTheTextBeforeTellingTheHostItMayReleaseIt) {
  FakeHost host;
  char hostText[] = R"(Kick("1"), Kick("2"))";
  std::vector<const char*> slotOnEntry;
  host.answer = [&](const FakeHost::Call& call) {
    slotOnEntry.push_back(*TextSlotOf(call));
    if (FlagOf(call)) {
      *TextSlotOf(call) = hostText;
    } else {
      // A plan parsed from the host's own memory after this call would read only x's. The
      // terminator is left in place.
      std::memset(hostText, 'x', sizeof hostText - 1);  // the host releases its text
    }
  };
  CActionPlan plan;
  ReadHostPlan(plan);

  ASSERT_EQ(host.calls.size(), 2u);
  EXPECT_EQ(host.calls[0].message, IPC_MSG_GET_PLAN_TEXT);
  EXPECT_EQ(host.calls[1].message, IPC_MSG_GET_PLAN_TEXT);
  EXPECT_EQ(host.calls[0].inputs, host.calls[1].inputs);
  EXPECT_EQ(host.calls[0].outputs, host.calls[1].outputs);
  // The slot is null when the text is asked for and still holds the host's pointer when it is
  // given back.
  EXPECT_EQ(slotOnEntry, (std::vector<const char*>{nullptr, hostText}));
  ASSERT_EQ(plan.GetSkillCount(), 2);
  EXPECT_EQ(plan.GetSkill(1)->ToString(), R"(Kick("2"))");
}

TEST(ReadHostPlan, TellsTheHostItIsDoneAlsoWhenCopyingTheTextFails) {
  FakeHost host;
  // A hundred characters do not fit a std::string's internal buffer, so copying the text has to
  // allocate.
  const std::string hostText(100, ' ');
  std::vector<bool> flags;
  host.answer = [&](const FakeHost::Call& call) {
    flags.push_back(FlagOf(call));
    if (FlagOf(call)) {
      *TextSlotOf(call) = hostText.c_str();
      faultinjection::Arm(1, faultinjection::Mode::Transient);  // the copy
    }
  };
  CActionPlan plan;
  EXPECT_THROW(ReadHostPlan(plan), std::bad_alloc);
  faultinjection::Disarm();
  EXPECT_EQ(flags, (std::vector<bool>{true, false}));
}

TEST(CommitEdits, SendsTheEditTextOnceAndReleasesThePlan) {
  FakeHost host;
  std::vector<std::string> texts;
  host.answer = [&](const FakeHost::Call& call) {
    EXPECT_EQ(call.message, IPC_MSG_EDIT_PLAN);
    EXPECT_EQ(call.outputs, nullptr);
    texts.push_back(static_cast<const char*>(aihost::SlotAt(call.inputs, 0)));
  };
  CActionPlan plan;
  // Appending to the list directly bypasses the edit log, so this skill stands for one the host
  // already had. Inserting Kick("2") at 0 moves it to 1, where the delete removes it.
  plan.skills.Append(MakeSkill<CKickHighSkill>({"1"}).release());
  plan.InsertSkill(MakeSkill<CKickHighSkill>({"2"}).get(), 0);
  plan.DeleteSkill(1);
  CommitEdits(plan);
  EXPECT_EQ(plan.GetSkillCount(), 0);
  EXPECT_EQ(plan.edits.count, 0);
  // With no edits left the host is still called, with an empty text.
  CommitEdits(plan);
  EXPECT_EQ(texts, (std::vector<std::string>{R"(insert 0 Kick("2"), delete 1)", ""}));
}

}  // namespace
}  // namespace ai
