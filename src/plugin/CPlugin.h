// CPlugin: the one plug-in instance, made by IPC_MSG_INIT and destroyed by IPC_MSG_DESTROY.
//
// Ownership: the instance owns every CPlayer and CFlag in its world lists, from the world refresh
// that made them until the next refresh or its own destruction.
#pragma once

#include "ai/ipc.h"
#include "containers/CStack.h"
#include "world/ClearWorld.h"

#if defined(__GNUC__) || defined(__clang__)
#define AI_PRINTF_FORMAT(formatIndex, firstValueIndex) \
  __attribute__((format(printf, formatIndex, firstValueIndex)))
#else
#define AI_PRINTF_FORMAT(formatIndex, firstValueIndex)
#endif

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

  // Sends one printf-formatted line to the host with IPC_MSG_LOG, cut after 1023 characters.
  // Goes to the callback of the running request (CallHost). The format must be a literal
  // of ours: never pass outside text as the format.
  void Log(const char* format, ...) const AI_PRINTF_FORMAT(2, 3);

  IPCHostCallback callback = nullptr;
  CStack<CPlayer*> teamPlayers;
  CStack<CPlayer*> otherPlayers;
  CStack<CFlag*> flags;
};

}  // namespace ai
