#include "strategy/PlanningRequest.h"

#include "strategy/PlanningStep.h"

namespace ai {

void HandlePlanningRequest(CPlugin& plugin) { RunPlanningStep(plugin); }

}  // namespace ai
