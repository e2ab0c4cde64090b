// The skill registry of lstest-once and lstest-on-status: each skill name makes its own class.
#include "plan/SkillRegistry.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"
#include "skills/CLSTestHighSkill.h"
#include "skills/CStandUpHighSkill.h"
#include "skills/CTurnHighSkill.h"

namespace ai {
namespace {

// One entry per line, in lookup order.
// clang-format off
constexpr SkillRegistryEntry kSkills[] = {
    {"GoToPoint", &CreateDefault<CGoToPointHighSkill>},
    {"Kick", &CreateDefault<CKickHighSkill>},
    {"StandUp", &CreateDefault<CStandUpHighSkill>},
    {"Turn", &CreateDefault<CTurnHighSkill>},
    {"LSTest", &CreateDefault<CLSTestHighSkill>},
};
// clang-format on

}  // namespace

std::unique_ptr<CHighSkill> CreateSkill(std::string_view name) {
  return CreateFromTable<kSkills>(name);
}

}  // namespace ai
