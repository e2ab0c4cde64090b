#include "strategy/PlanningRequest.h"

#include "plan/CActionPlan.h"
#include "plan/PlanExchange.h"
#include "strategy/PlanningContext.h"
#include "strategy/PlanningStep.h"

namespace ai {

// When the step fails (an unknown skill name in the plan text, a text cut short, memory), the
// request ends without IPC_MSG_EDIT_PLAN: the working plan is destroyed with every skill read
// into it, and the failure goes on to the entry point.
void HandlePlanningRequest(const WorldView& world) {
  CActionPlan plan;
  RunPlanningStep(PlanningContext(world, plan));
  CommitEdits(plan);
}

}  // namespace ai
