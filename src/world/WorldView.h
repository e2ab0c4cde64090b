// The world as a planning step may see it: the instance's three world lists, read-only. The
// instance owns every player and flag, and the next refresh deletes them and makes new ones, so a
// view and what it shows are good for one request; nothing of them is kept past it.
#pragma once

#include <cstdint>

#include "containers/CStack.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace ai {

// One world list, entries 0 .. Count()-1 in the host's order, each seen as a const object.
template <typename Entry>
class WorldList {
 public:
  explicit WorldList(const CStack<Entry*>& list) noexcept : list_(&list) {}

  std::int32_t Count() const noexcept { return list_->count; }
  // Precondition, not tested: 0 <= index < Count().
  const Entry& operator[](std::int32_t index) const noexcept { return *list_->items[index]; }

 private:
  const CStack<Entry*>* list_;
};

// The lists as the last IPC_MSG_UPDATE_WORLD left them: empty before the first refresh, and after
// a refresh that failed half-way only the complete players and flags it made.
struct WorldView {
  WorldList<CPlayer> teamPlayers;  // the host's own team
  WorldList<CPlayer> otherPlayers;
  WorldList<CFlag> flags;
};

}  // namespace ai
