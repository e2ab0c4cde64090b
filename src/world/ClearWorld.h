// The deletion of the world: the instance owns every player and flag in its three world lists,
// and this is where they die. The lists are passed in, so the world knows nothing of the instance
// that holds them.
#pragma once

#include "containers/CStack.h"

namespace ai {

class CPlayer;
class CFlag;

// Deletes every object of the three lists, in the order teamPlayers, otherPlayers, flags and each
// in list order (null entries skipped), and empties them: count and capacity 0, no array.
void ClearWorld(CStack<CPlayer*>& teamPlayers, CStack<CPlayer*>& otherPlayers,
                CStack<CFlag*>& flags) noexcept;

}  // namespace ai
