// The registry of lstest-once and lstest-on-status.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "plan/SkillRegistry.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

TEST(StandardSkillRegistry, EachNameMakesAnEmptySkillOfItsOwnClass) {
  const struct {
    const char* name;
    const std::type_info& skillClass;
  } known[] = {{"GoToPoint", typeid(CGoToPointHighSkill)},
               {"Kick", typeid(CKickHighSkill)},
               {"StandUp", typeid(CStandUpHighSkill)},
               {"Turn", typeid(CTurnHighSkill)},
               {"LSTest", typeid(CLSTestHighSkill)}};
  for (const auto& entry : known) {
    const std::unique_ptr<CHighSkill> skill = CreateSkill(entry.name);
    ASSERT_NE(skill, nullptr) << entry.name;
    EXPECT_EQ(ClassOf(*skill), entry.skillClass) << entry.name;
    EXPECT_EQ(skill->GetParamCount(), 0) << entry.name;
  }
}

TEST(StandardSkillRegistry, OtherNamesAreUnknown) {
  for (const std::string name : {"TurnToBall", "WalkBack", "kick", "KICK", "Kic", "Kicks", "Kick ",
                                 "Go-To", "", "Dribble"}) {
    EXPECT_EQ(CreateSkill(name), nullptr) << name;
  }
  EXPECT_EQ(CreateSkill(std::string("Kick\0", 5)), nullptr);
}

}  // namespace
}  // namespace ai
