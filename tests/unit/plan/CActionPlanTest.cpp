/*
 * Checks that CActionPlan applies each edit to its working copy of the skills and logs it as a
 * text command. Tests seed the skills with Hold, which bypasses the log, so that JoinEdits shows
 * only the edits under test; they then compare Texts with the expected skills and JoinEdits with
 * the expected commands. The log builds up over successive edits, and reading it does not empty
 * it. Copy and log can differ on purpose: an insert logs the index as passed, not the position
 * used.
 */
#include "plan/CActionPlan.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <locale>
#include <memory>
#include <string>
#include <vector>

#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "support/ParamName.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

// The working copy as text, one skill text form per entry.
std::vector<std::string> Texts(const CActionPlan& plan) {
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    // The index stays below the count, where GetSkill does not return the null it gives for
    // indexes outside the list.
    texts.push_back(plan.GetSkill(i)->ToString());
  }
  return texts;
}

// Fills the working copy the way the plan text reader does: appended, not logged.
void Hold(CActionPlan& plan, const std::vector<std::string>& kickParams) {
  for (const std::string& param : kickParams) {
    // The plan keeps the raw pointer, so the unique_ptr has to let go of it; otherwise the skill
    // would be deleted at the end of this statement.
    plan.skills.Append(MakeSkill<CKickHighSkill>({param}).release());
  }
}

// The index passed to InsertSkill, then the skills and the log expected with Kick("A") and
// Kick("B") already held.
struct InsertCase {
  std::int32_t index;
  std::vector<std::string> texts;
  std::string command;
};

class CActionPlanInsert : public testing::TestWithParam<InsertCase> {};

TEST_P(CActionPlanInsert, StoresAtThePositionAndLogsTheIndexAsPassed) {
  CActionPlan plan;
  Hold(plan, {"A", "B"});
  const std::unique_ptr<CHighSkill> s = MakeSkill<CTurnHighSkill>({"s"});
  plan.InsertSkill(s.get(), GetParam().index);
  EXPECT_EQ(Texts(plan), GetParam().texts);
  EXPECT_EQ(plan.JoinEdits(), GetParam().command);
}

// The result for each index that is not 0 or 1: with two skills held, negative indexes and those
// from 2 up append.
const std::vector<std::string> kAtTheEnd = {R"(Kick("A"))", R"(Kick("B"))", R"(Turn("s"))"};

INSTANTIATE_TEST_SUITE_P(
    Positions, CActionPlanInsert,
    testing::Values(
        InsertCase{-1, kAtTheEnd, R"(insert -1 Turn("s"))"},
        InsertCase{7, kAtTheEnd, R"(insert 7 Turn("s"))"},
        InsertCase{3, kAtTheEnd, R"(insert 3 Turn("s"))"},
        InsertCase{INT32_MIN, kAtTheEnd, R"(insert -2147483648 Turn("s"))"},
        InsertCase{INT32_MAX, kAtTheEnd, R"(insert 2147483647 Turn("s"))"},
        InsertCase{2, kAtTheEnd, R"(insert 2 Turn("s"))"},
        InsertCase{0, {R"(Turn("s"))", R"(Kick("A"))", R"(Kick("B"))"}, R"(insert 0 Turn("s"))"},
        InsertCase{1, {R"(Kick("A"))", R"(Turn("s"))", R"(Kick("B"))"}, R"(insert 1 Turn("s"))"}),
    [](const testing::TestParamInfo<InsertCase>& info) {
      // Test names may hold only letters, digits and underscores, so the minus sign of -1 cannot
      // go in as it is.
      return "At" + NameFromText(std::to_string(info.param.index));
    });

TEST(CActionPlan, InsertStoresACloneThatOutlivesTheCallersChanges) {
  CActionPlan plan;
  std::unique_ptr<CHighSkill> s = MakeSkill<CLSTestHighSkill>({"start", "1000"});
  plan.InsertSkill(s.get(), -1);
  ASSERT_EQ(plan.GetSkillCount(), 1);
  EXPECT_NE(plan.GetSkill(0), s.get());
  // The caller's skill is changed and then destroyed before anything is compared, so neither the
  // stored skill nor the logged command may still refer to it.
  s->SetParam("changed", 0);
  s->AddParam("more");
  s.reset();
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{R"(LSTest("start", "1000"))"}));
  EXPECT_EQ(plan.JoinEdits(), R"(insert -1 LSTest("start", "1000"))");
}

TEST(CActionPlan, AppendLogsWhatAnInsertAtMinusOneLogs) {
  // The quote inside the parameter makes the comparison cover escaping as well.
  const std::unique_ptr<CHighSkill> s = MakeSkill<CKickHighSkill>({"a\"b"});
  CActionPlan appended;
  CActionPlan inserted;
  Hold(appended, {"A"});
  Hold(inserted, {"A"});
  appended.AppendSkill(s.get());
  inserted.InsertSkill(s.get(), -1);
  EXPECT_EQ(appended.JoinEdits(), inserted.JoinEdits());
  EXPECT_EQ(Texts(appended), Texts(inserted));
}

// SetSkill replaces the parameters of the stored skill and nothing else. The working copy
// therefore stays a Kick, now with "75.0", while the log names the Turn that was passed in.
TEST(CActionPlan, SetKeepsTheStoredObjectAndItsClass) {
  CActionPlan plan;
  plan.skills.Append(MakeSkill<CKickHighSkill>({"1", "2"}).release());
  CHighSkill* stored = plan.GetSkill(0);
  const std::unique_ptr<CHighSkill> turn = MakeSkill<CTurnHighSkill>({"75.0"});
  plan.SetSkill(turn.get(), 0);
  EXPECT_EQ(plan.GetSkill(0), stored);
  EXPECT_EQ(stored->GetName(), "Kick");
  EXPECT_EQ(ParamsOf(*stored), (Params{"75.0"}));
  EXPECT_EQ(plan.JoinEdits(), R"(set 0 Turn("75.0"))");
  // Changing the source afterwards shows that the parameters were copied.
  turn->SetParam("later", 0);
  EXPECT_EQ(ParamsOf(*stored), (Params{"75.0"}));
}

// The index to delete and the parameters of the kicks left from A, B and C.
struct DeleteCase {
  std::int32_t index;
  std::vector<std::string> left;
};

class CActionPlanDelete : public testing::TestWithParam<DeleteCase> {};

TEST_P(CActionPlanDelete, RemovesOneSkillAndLogsTheIndex) {
  CActionPlan plan;
  Hold(plan, {"A", "B", "C"});
  plan.DeleteSkill(GetParam().index);
  std::vector<std::string> expected;
  for (const std::string& param : GetParam().left) expected.push_back("Kick(\"" + param + "\")");
  EXPECT_EQ(Texts(plan), expected);
  EXPECT_EQ(plan.JoinEdits(), "delete " + std::to_string(GetParam().index));
}

INSTANTIATE_TEST_SUITE_P(EachPosition, CActionPlanDelete,
                         testing::Values(DeleteCase{0, {"B", "C"}}, DeleteCase{1, {"A", "C"}},
                                         DeleteCase{2, {"A", "B"}}),
                         [](const testing::TestParamInfo<DeleteCase>& info) {
                           return "At" + std::to_string(info.param.index);
                         });

// A clear of an empty plan is logged too, so the second one adds to the log: "clear, clear".
TEST(CActionPlan, ClearEmptiesTheWorkingCopyAndAlwaysLogs) {
  CActionPlan plan;
  plan.Clear();
  EXPECT_EQ(plan.JoinEdits(), "clear");

  Hold(plan, {"A", "B"});
  plan.Clear();
  EXPECT_EQ(plan.GetSkillCount(), 0);
  // The array itself is given up, not just emptied, while the growth step stays at 32 for the next
  // insert.
  EXPECT_EQ(plan.skills.items, nullptr);
  EXPECT_EQ(plan.skills.capacity, 0);
  EXPECT_EQ(plan.skills.growBy, 32);
  const std::unique_ptr<CHighSkill> s = MakeSkill<CTurnHighSkill>({"1"});
  plan.InsertSkill(s.get(), -1);
  EXPECT_EQ(Texts(plan), (std::vector<std::string>{R"(Turn("1"))"}));
  EXPECT_EQ(plan.JoinEdits(), R"(clear, clear, insert -1 Turn("1"))");
}

TEST(CActionPlan, JoinEditsSeparatesCommandsOnlyBetweenThem) {
  CActionPlan plan;
  EXPECT_EQ(plan.JoinEdits(), "");
  const std::unique_ptr<CHighSkill> s = MakeSkill<CLSTestHighSkill>({"start", "1000"});
  plan.InsertSkill(s.get(), -1);
  EXPECT_EQ(plan.JoinEdits(), R"(insert -1 LSTest("start", "1000"))");
  plan.DeleteSkill(0);
  EXPECT_EQ(plan.JoinEdits(), R"(insert -1 LSTest("start", "1000"), delete 0)");
  // Still two commands after three calls of JoinEdits, so joining leaves the log in place.
  EXPECT_EQ(plan.edits.count, 2);
}

// Release drops the log along with the skills and adds no command of its own, unlike Clear. The
// insert at the end finds an empty log, so its command has no separator in front.
TEST(CActionPlan, ReleaseEmptiesBothListsAndThePlanStaysUsable) {
  CActionPlan plan;
  Hold(plan, {"A"});
  const std::unique_ptr<CHighSkill> s = MakeSkill<CKickHighSkill>();
  plan.InsertSkill(s.get(), 0);
  plan.Release();
  EXPECT_EQ(plan.GetSkillCount(), 0);
  EXPECT_EQ(plan.skills.items, nullptr);
  EXPECT_EQ(plan.skills.capacity, 0);
  EXPECT_EQ(plan.edits.count, 0);
  EXPECT_EQ(plan.edits.items, nullptr);
  EXPECT_EQ(plan.edits.capacity, 0);
  EXPECT_EQ(plan.edits.growBy, 32);
  EXPECT_EQ(plan.JoinEdits(), "");
  plan.InsertSkill(s.get(), 0);
  EXPECT_EQ(plan.JoinEdits(), "insert 0 Kick()");
}

// Index i equals the count at that moment, so every insert appends. 70 commands need three steps
// of 32, hence 96 places, and the order must survive both regrowths.
TEST(CActionPlan, ManyCommandsStayInOrder) {
  CActionPlan plan;
  const std::unique_ptr<CHighSkill> s = MakeSkill<CGoToPointHighSkill>();
  std::string expected;
  for (std::int32_t i = 0; i < 70; ++i) {
    plan.InsertSkill(s.get(), i);
    expected += (i > 0 ? ", insert " : "insert ") + std::to_string(i) + " GoToPoint()";
  }
  EXPECT_EQ(plan.edits.count, 70);
  EXPECT_EQ(plan.edits.capacity, 96);
  EXPECT_EQ(plan.JoinEdits(), expected);
}

// InsertSkill takes such indexes as "at the end", but get, set and delete refuse them. With three
// skills, 3 is the first index past the end.
TEST(CActionPlan, IndexesOutsideTheListTouchNothingAndLogNothing) {
  CActionPlan plan;
  Hold(plan, {"A", "B", "C"});
  const std::vector<std::string> before = Texts(plan);
  const std::unique_ptr<CHighSkill> s = MakeSkill<CTurnHighSkill>({"x"});
  for (const std::int32_t index : {-1, 3, 4, INT32_MIN, INT32_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(plan.GetSkill(index), nullptr);
    plan.SetSkill(s.get(), index);
    plan.DeleteSkill(index);
    EXPECT_EQ(Texts(plan), before);
    EXPECT_EQ(plan.edits.count, 0);
  }
}

// A host may install a global locale that groups digits; the commands must not change.
class GroupsOfThree : public std::numpunct<char> {
 protected:
  char do_thousands_sep() const override { return '.'; }
  // The character with value 3, not the digit: groups of three digits, so 1000 would print as
  // 1.000.
  std::string do_grouping() const override { return "\3"; }
};

TEST(CActionPlan, CommandsIgnoreTheGlobalLocale) {
  // Set before the plan exists, because a stream takes the global locale when it is constructed.
  // The locale owns the facet and deletes it.
  const ScopedGlobalLocale global(std::locale(std::locale::classic(), new GroupsOfThree));
  CActionPlan plan;
  Hold(plan, {"A"});
  const std::unique_ptr<CHighSkill> s = MakeSkill<CKickHighSkill>({"1000"});
  plan.InsertSkill(s.get(), 1000);
  // Under the grouping locale this index would read -1.234.567.
  plan.InsertSkill(s.get(), -1234567);
  EXPECT_EQ(plan.JoinEdits(), R"(insert 1000 Kick("1000"), insert -1234567 Kick("1000"))");
}

}  // namespace
}  // namespace ai
