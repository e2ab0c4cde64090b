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
  const RegistryRow known[] = {{"GoToPoint", typeid(CGoToPointHighSkill)},
                               {"Kick", typeid(CKickHighSkill)},
                               {"StandUp", typeid(CStandUpHighSkill)},
                               {"Turn", typeid(CTurnHighSkill)},
                               {"LSTest", typeid(CLSTestHighSkill)}};
  ExpectRegistryMakes(&CreateSkill, known);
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
