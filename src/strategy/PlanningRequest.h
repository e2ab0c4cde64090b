// The planning request: what the plug-in does on IPC_MSG_PLAN.
#pragma once

namespace ai {

class CPlugin;

// Runs one planning request on the current instance. Failures propagate to the entry point.
void HandlePlanningRequest(CPlugin& plugin);

}  // namespace ai
