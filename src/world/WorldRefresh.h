// The world refresh: what the plug-in does on IPC_MSG_UPDATE_WORLD.
#pragma once

#include "containers/CStack.h"

namespace ai {

class CPlayer;
class CFlag;

// Throws away the previous world held in the three lists (ClearWorld) and rebuilds them from the
// answers of the host, which it asks through the plug-in's one host-call helper (CallHost).
// Allocation failures propagate; the lists then hold only complete objects.
void RefreshWorld(CStack<CPlayer*>& teamPlayers, CStack<CPlayer*>& otherPlayers,
                  CStack<CFlag*>& flags);

}  // namespace ai
