// One call of the host callback as the host saw it, decoded at the time of the call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/session/HostScript.h"

namespace aihost {

struct CallRecord {
  int message = 0;
  // The two arrays and the slot values, as the plug-in passed them (null arrays give no slots).
  const void* inputs = nullptr;
  const void* outputs = nullptr;
  std::vector<const void*> inputSlots;
  std::vector<const void*> outputSlots;

  // IPC_MSG_GET_PLAN_TEXT: the flag; IPC_MSG_GET_PLAYER: teamFlag.
  std::optional<bool> flag;
  // IPC_MSG_GET_PLAYER: the id; IPC_MSG_LOG: the level.
  std::optional<std::int32_t> number;
  // IPC_MSG_LOG and IPC_MSG_EDIT_PLAN: the text (nullopt when the slot was null).
  std::optional<std::string> text;
  // IPC_MSG_GET_PLAYER_IDS and IPC_MSG_GET_FLAGS: the counts as they stood on entry;
  // IPC_MSG_GET_STATUS: the status on entry.
  std::vector<std::int32_t> countsOnEntry;
  // The same values as the host left them after its answer.
  std::vector<std::int32_t> countsAfterAnswer;
  // IPC_MSG_GET_PLAN_TEXT: the value of the text slot on entry, and the text the host stored.
  const void* pointerOnEntry = nullptr;
  std::optional<std::string> answeredText;
  // IPC_MSG_GET_PLAYER: the two vectors on entry; IPC_MSG_GET_FLAGS (second call): every vector
  // of the first pointer array, then every vector of the second, on entry.
  std::vector<VectorValue> vectorsOnEntry;
  // IPC_MSG_GET_FLAGS (second call): the vector pointers of the first array, then the second.
  std::vector<const void*> vectorPointers;

  bool OutputSlotIsNull(std::size_t slot) const {
    return slot >= outputSlots.size() || outputSlots[slot] == nullptr;
  }
};

// The name of a message ("IPC_MSG_EDIT_PLAN"), or its number as text when it is not one.
std::string MessageName(int message);

}  // namespace aihost
