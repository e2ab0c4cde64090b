// CActionPlan::ParsePlanText: the host's plan text into the working copy. It lives apart from
// the rest of the plan because it is the one part that depends on the configuration's registry.
#include <locale>
#include <memory>
#include <sstream>

#include "plan/CActionPlan.h"
#include "plan/SkillRegistry.h"
#include "plan/UnknownHighSkill.h"
#include "skills/CHighSkill.h"
#include "skills/SkillTextReader.h"

namespace ai {

void CActionPlan::ParsePlanText(const std::string& text) {
  DeleteEdits();
  std::istringstream in(text, std::ios_base::in);
  in.imbue(std::locale::classic());
  for (std::string name = ReadSkillName(in); !name.empty(); name = ReadSkillName(in)) {
    std::unique_ptr<CHighSkill> skill = CreateSkill(name);
    if (skill == nullptr) throw UnknownHighSkill();
    skill->ReadParams(in);
    skills.Append(skill.get());
    skill.release();
  }
}

}  // namespace ai
