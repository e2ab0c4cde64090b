// The registry of turn-once, in a test binary of its own (a binary links one registry), held to
// its line in cmake/AiConfigurations.cmake.
#include <gtest/gtest.h>

#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

TEST(TurnOnceSkillRegistry, KnowsExactlyTheNamesItsLineDeclaresThreeOfThemMakingAKick) {
  ExpectRegistryAsDeclared(&CreateSkill, "plan/TurnOnceSkillRegistry.cpp");
}

TEST(TurnOnceSkillRegistry, AStandUpReadFromThePlanIsWrittenAsAKick) {
  CActionPlan plan;
  plan.ParsePlanText(R"(StandUp() WalkBack("1", "2"))");
  ASSERT_EQ(plan.GetSkillCount(), 2);
  EXPECT_EQ(plan.GetSkill(0)->ToString(), "Kick()");
  EXPECT_EQ(plan.GetSkill(1)->ToString(), R"(Kick("1", "2"))");
  EXPECT_THROW(plan.ParsePlanText(R"(Turn("75.0"))"), UnknownHighSkill);
}

}  // namespace
}  // namespace ai
