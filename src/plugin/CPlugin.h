// CPlugin: the one plug-in instance, made by IPC_MSG_INIT and destroyed by IPC_MSG_DESTROY.
//
// Ownership: the instance owns every CPlayer and CFlag in its world lists, from the world refresh
// that made them until the next refresh or its own destruction.
#pragma once

#include "ai/ipc.h"
#include "containers/CStack.h"
#include "world/ClearWorld.h"
#include "world/WorldView.h"

namespace ai {

class CPlayer;
class CFlag;

class CPlugin {
 public:
  CPlugin() = default;
  CPlugin(const CPlugin&) = delete;
  CPlugin& operator=(const CPlugin&) = delete;
  // Deletes the world, then the lists are destroyed in reverse field order.
  virtual ~CPlugin() { ClearWorld(); }

  // Deletes every object of the three world lists and empties them (count and capacity 0).
  void ClearWorld() noexcept { ai::ClearWorld(teamPlayers, otherPlayers, flags); }

  // The world lists, read-only, as a planning request hands them to its step.
  WorldView World() const noexcept {
    return {WorldList<CPlayer>(teamPlayers), WorldList<CPlayer>(otherPlayers),
            WorldList<CFlag>(flags)};
  }

  IPCHostCallback callback = nullptr;
  CStack<CPlayer*> teamPlayers;
  CStack<CPlayer*> otherPlayers;
  CStack<CFlag*> flags;
};

}  // namespace ai
