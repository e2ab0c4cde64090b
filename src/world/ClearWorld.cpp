/*
 * Frees the world's objects list by list; both class headers are included because deleting through
 * a pointer needs the complete type.
 */
#include "world/ClearWorld.h"

#include "containers/OwnedEntries.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace ai {

void ClearWorld(CStack<CPlayer*>& teamPlayers, CStack<CPlayer*>& otherPlayers,
                CStack<CFlag*>& flags) noexcept {
  DeleteEntriesAndReset(teamPlayers);
  DeleteEntriesAndReset(otherPlayers);
  DeleteEntriesAndReset(flags);
}

}  // namespace ai
