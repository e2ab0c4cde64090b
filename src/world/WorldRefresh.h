// The world refresh: what the plug-in does on IPC_MSG_UPDATE_WORLD.
#pragma once

namespace ai {

class CPlugin;

// Throws away the instance's previous world and rebuilds its three lists from the host's answers.
// Allocation failures propagate; the lists then hold only complete objects.
void RefreshWorld(CPlugin& plugin);

}  // namespace ai
