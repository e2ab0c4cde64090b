// lstest-once: on the first planning request after the library is loaded, add
// LSTest("start", "1000") at the end of the host's plan. Later requests only read the plan.
#include "plan/CActionPlan.h"
#include "plan/PlanExchange.h"
#include "skills/CLSTestHighSkill.h"
#include "strategy/PlanningContext.h"
#include "strategy/PlanningStep.h"

namespace ai {
namespace {

// Belongs to the loaded library, not to the instance: constant-initialised when the library is
// loaded and never reset, so destroying and re-creating the instance does not bring the action
// back. A request whose plan text is refused ends before the flag is tested, so the action then
// stays pending for the next request.
bool actionPending = true;

}  // namespace

void RunPlanningStep(const PlanningContext& context) {
  CActionPlan& plan = context.Plan();
  ReadHostPlan(plan);
  if (!actionPending) return;
  actionPending = false;

  CLSTestHighSkill skill;
  skill.AddParam("start");
  skill.AddParam("1000");
  plan.InsertSkill(&skill, -1);
}

}  // namespace ai
