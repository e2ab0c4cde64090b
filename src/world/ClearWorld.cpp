// ClearWorld: the instance owns every player and flag in its world lists; this is where they die.
#include "plugin/CPlugin.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace ai {
namespace {

template <typename Object>
void DeleteAllAndReset(CStack<Object*>& list) noexcept {
  for (std::int32_t i = 0; i < list.count; ++i) delete list.items[i];  // null entries: no-op
  list.Reset();
}

}  // namespace

void CPlugin::ClearWorld() noexcept {
  DeleteAllAndReset(teamPlayers);
  DeleteAllAndReset(otherPlayers);
  DeleteAllAndReset(flags);
}

}  // namespace ai
