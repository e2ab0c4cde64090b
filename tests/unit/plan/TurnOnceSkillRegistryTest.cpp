// The registry of turn-once, in a test binary of its own (a binary links one registry).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

TEST(TurnOnceSkillRegistry, ThreeMoreNamesMakeAKick) {
  const RegistryRow known[] = {{"GoToPoint", typeid(CGoToPointHighSkill)},
                               {"Kick", typeid(CKickHighSkill)},
                               {"StandUp", typeid(CKickHighSkill)},
                               {"TurnToBall", typeid(CKickHighSkill)},
                               {"WalkBack", typeid(CKickHighSkill)}};
  ExpectRegistryMakes(&CreateSkill, known);
}

TEST(TurnOnceSkillRegistry, TurnAndLSTestAreUnknown) {
  for (const std::string name : {"Turn", "LSTest", "standup", "Walkback", "WalkBack_", ""}) {
    EXPECT_EQ(CreateSkill(name), nullptr) << name;
  }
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
