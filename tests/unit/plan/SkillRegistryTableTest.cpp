// The table look-up every registry file is built on (SkillRegistry.h), on a table of its own:
// the rules of the look-up that no shipped table happens to show.
#include <gtest/gtest.h>

#include <typeinfo>

#include "plan/SkillRegistry.h"
#include "skills/CKickHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"
#include "unit/skills/SkillTestSupport.h"

namespace ai {
namespace {

// A name registered twice: a registry file that lists an old entry after a new one for the same
// name gets the first.
constexpr SkillRegistryEntry kRepeatedName[] = {
    {"Kick", &CreateDefault<CKickHighSkill>},
    {"Turn", &CreateDefault<CTurnHighSkill>},
    {"Kick", &CreateDefault<CStandUpHighSkill>},
};

TEST(SkillRegistryTable, TheFirstEqualNameDecides) {
  const RegistryRow expected[] = {{"Kick", typeid(CKickHighSkill)},
                                  {"Turn", typeid(CTurnHighSkill)}};
  ExpectRegistryMakes(&CreateFromTable<kRepeatedName>, expected);
  EXPECT_EQ(CreateFromTable<kRepeatedName>("Kicks"), nullptr);
}

}  // namespace
}  // namespace ai
