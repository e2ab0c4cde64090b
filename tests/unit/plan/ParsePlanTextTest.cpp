// ParsePlanText with the registry of lstest-once and lstest-on-status.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "plan/CActionPlan.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/TruncatedSkillText.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

// Equality compares the type_info objects, not the pointers, because one class may have more than
// one type_info object in a program.
struct ReadSkill {
  const std::type_info* skillClass;
  Params params;

  bool operator==(const ReadSkill& other) const {
    return *skillClass == *other.skillClass && params == other.params;
  }
};

// GoogleTest picks this up by argument lookup, so a failed comparison shows class names and
// parameters instead of raw bytes.
void PrintTo(const ReadSkill& skill, std::ostream* out) {
  *out << skill.skillClass->name() << testing::PrintToString(skill.params);
}

// Takes the parameters as string copies, so the result can be compared without keeping pointers
// into the plan.
std::vector<ReadSkill> WorkingCopy(const CActionPlan& plan) {
  std::vector<ReadSkill> skills;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    skills.push_back({&ClassOf(*plan.GetSkill(i)), ParamsOf(*plan.GetSkill(i))});
  }
  return skills;
}

const std::vector<ReadSkill> kGoToPointThenKick = {
    {&typeid(CGoToPointHighSkill), {"1.5", "-2"}},
    {&typeid(CKickHighSkill), {"10"}},
};

TEST(ParsePlanText, ReadsTheSkillsWhateverStandsBetweenThem) {
  const std::string texts[] = {
      R"(GoToPoint("1.5", "-2"), Kick("10"))",
      R"(GoToPoint("1.5", "-2")Kick("10"))",
      "GoToPoint(\"1.5\", \"-2\")\nKick(\"10\")",
      "\r\n  GoToPoint(\"1.5\", \"-2\") ;\r\n\tKick(\"10\")\r\n",
  };
  // The separators tried are a comma, nothing, a line feed, and a semicolon amid CRLF and tabs.
  // Reading is not editing, so the edit log stays empty too.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    CActionPlan plan;
    plan.ParsePlanText(text);
    EXPECT_EQ(WorkingCopy(plan), kGoToPointThenKick);
    EXPECT_EQ(plan.edits.count, 0);
  }
}

TEST(ParsePlanText, AnEmptyOrBlankTextIsAnEmptyPlan) {
  for (const std::string text : {"", " \n\r\n\t ", ", ;"}) {
    CActionPlan plan;
    plan.ParsePlanText(text);
    EXPECT_EQ(plan.GetSkillCount(), 0) << text;
  }
}

TEST(ParsePlanText, EachNameMakesItsOwnClass) {
  CActionPlan plan;
  plan.ParsePlanText("StandUp() Turn(\"75.0\") LSTest(\"start\", \"1000\")");
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < plan.GetSkillCount(); ++i) {
    texts.push_back(plan.GetSkill(i)->ToString());
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"StandUp()", R"(Turn("75.0"))",
                                             R"(LSTest("start", "1000"))"}));
  EXPECT_EQ(ClassOf(*plan.GetSkill(0)), typeid(CStandUpHighSkill));
}

// Turn("3") is well formed but stands after the unknown Dribble, so it is not read; Kick("1") was
// already in the plan and stays.
TEST(ParsePlanText, AnUnknownNameStopsTheReadingAndKeepsTheSkillsBefore) {
  CActionPlan plan;
  try {
    plan.ParsePlanText(R"(Kick("1"), Dribble("2"), Turn("3"))");
    FAIL() << "no exception";
  } catch (const UnknownHighSkill& error) {
    EXPECT_STREQ(error.what(), "Unknown high skill.");
  }
  EXPECT_EQ(WorkingCopy(plan), (std::vector<ReadSkill>{{&typeid(CKickHighSkill), {"1"}}}));
}

// The last quote is never closed, so the ")" belongs to the parameter and the text ends inside it.
// GoToPoint is dropped whole, including the "1.5" already read.
TEST(ParsePlanText, ATextEndingInsideASkillDropsOnlyThatSkill) {
  CActionPlan plan;
  EXPECT_THROW(plan.ParsePlanText(R"(Kick("1"), GoToPoint("1.5", "-)"), TruncatedSkillText);
  EXPECT_EQ(WorkingCopy(plan), (std::vector<ReadSkill>{{&typeid(CKickHighSkill), {"1"}}}));
}

TEST(ParsePlanText, EmptiesTheEditLogAndAppendsAfterTheSkillsHeld) {
  CActionPlan plan;
  const std::unique_ptr<CHighSkill> kick = MakeSkill<CKickHighSkill>({"10"});
  plan.InsertSkill(kick.get(), -1);
  plan.DeleteSkill(0);
  // The temporary skill dies at the end of this statement, yet its parameters are read back below,
  // so the plan must hold its own clone.
  plan.InsertSkill(MakeSkill<CGoToPointHighSkill>({"1.5", "-2"}).get(), -1);
  // Insert, delete, insert: three edits are logged, though only GoToPoint is left in the plan.
  ASSERT_EQ(plan.edits.count, 3);

  plan.ParsePlanText(R"(Kick("10"))");
  EXPECT_EQ(plan.edits.count, 0);
  // The log's array is released as well, not just its count reset.
  EXPECT_EQ(plan.edits.items, nullptr);
  EXPECT_EQ(plan.JoinEdits(), "");
  EXPECT_EQ(WorkingCopy(plan), kGoToPointThenKick);
}

}  // namespace
}  // namespace ai
