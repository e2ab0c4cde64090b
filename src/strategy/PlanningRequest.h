// The planning request: what the plug-in does on IPC_MSG_PLAN.
#pragma once

namespace ai {

struct WorldView;

// Runs one planning request with the current instance's world. Failures propagate to the entry
// point.
void HandlePlanningRequest(const WorldView& world);

}  // namespace ai
