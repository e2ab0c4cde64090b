// The skill registry of turn-once. The hosts this configuration serves name more moves than it
// tells apart: "StandUp", "TurnToBall" and "WalkBack" all become a Kick (keeping the parameters
// read, and written back as "Kick"). "Turn" and "LSTest" are not known here, although the
// planning step inserts a Turn of its own.
#include "plan/SkillRegistry.h"
#include "skills/CGoToPointHighSkill.h"
#include "skills/CKickHighSkill.h"

namespace ai {
namespace {

constexpr SkillRegistryEntry kSkills[] = {
    {"GoToPoint", &CreateDefault<CGoToPointHighSkill>},
    {"Kick", &CreateDefault<CKickHighSkill>},
    {"StandUp", &CreateDefault<CKickHighSkill>},
    {"TurnToBall", &CreateDefault<CKickHighSkill>},
    {"WalkBack", &CreateDefault<CKickHighSkill>},
};

}  // namespace

std::unique_ptr<CHighSkill> CreateSkill(std::string_view name) {
  return CreateFromTable<kSkills>(name);
}

}  // namespace ai
