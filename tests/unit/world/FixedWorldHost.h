// A host that answers one fixed world and allocates nothing, so that an allocation failure
// injected during a refresh always lands in the plug-in and never in the host. For the same reason
// it records the messages it receives in a fixed array instead of a growing list.
//
// The world: team players 7 and 9, other player 4, flags 21, 22 and 23. Every player and flag has
// its own values, so a test can tell a complete object from one that missed its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ai/ipc.h"
#include "host/loading/HostScript.h"
#include "host/loading/SlotAccess.h"

namespace fixedworld {

inline constexpr std::int32_t kTeamIds[] = {7, 9};
inline constexpr std::int32_t kOtherIds[] = {4};
inline constexpr std::int32_t kFlagIds[] = {21, 22, 23};
inline constexpr std::int32_t kTeamCount = 2;
inline constexpr std::int32_t kOtherCount = 1;
inline constexpr std::int32_t kFlagCount = 3;

// The messages of one complete refresh of this world.
inline constexpr int kFullRefresh[] = {
    IPC_MSG_GET_PLAYER_IDS, IPC_MSG_GET_PLAYER_IDS, IPC_MSG_GET_PLAYER, IPC_MSG_GET_PLAYER,
    IPC_MSG_GET_PLAYER,     IPC_MSG_GET_FLAGS,      IPC_MSG_GET_FLAGS};
inline constexpr std::size_t kFullRefreshCalls = sizeof kFullRefresh / sizeof kFullRefresh[0];

inline double PlayerValue(bool team, std::int32_t id) { return team ? id * 1.5 : id * -2.0; }
inline aihost::VectorValue PlayerVectorA(std::int32_t id) {
  return {id + 0.125, id + 0.25, id + 0.5, id * 10};
}
inline aihost::VectorValue PlayerVectorB(std::int32_t id) {
  return {-id - 0.125, -id - 0.25, -id - 0.5, -id * 10};
}
inline aihost::VectorValue FlagVectorA(std::int32_t id) { return {id * 2.0, id * 3.0, 1.0, id}; }
inline aihost::VectorValue FlagVectorB(std::int32_t id) { return {id * 4.0, id * 5.0, 2.0, -id}; }

struct CallLog {
  int messages[64];
  std::size_t count;
};

inline CallLog& Calls() {
  static CallLog log = {};
  return log;
}

namespace detail {

using aihost::ReadInt;
using aihost::Writable;
using aihost::WriteInt;
using aihost::WriteVector;

inline const void* Slot(const void* array, int index) { return aihost::SlotAt(array, index); }

inline void AnswerPlayerIds(const void* outputs) {
  if (Slot(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS) == nullptr) {
    WriteInt(Slot(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_COUNT), kTeamCount);
    WriteInt(Slot(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_COUNT), kOtherCount);
    return;
  }
  std::memcpy(Writable(Slot(outputs, AI_GET_PLAYER_IDS_OUT_TEAM_IDS)), kTeamIds, sizeof kTeamIds);
  std::memcpy(Writable(Slot(outputs, AI_GET_PLAYER_IDS_OUT_OTHER_IDS)), kOtherIds,
              sizeof kOtherIds);
}

inline void AnswerPlayer(const void* inputs, const void* outputs) {
  const bool team =
      *static_cast<const unsigned char*>(Slot(inputs, AI_GET_PLAYER_IN_TEAM_FLAG)) != 0;
  const std::int32_t id = ReadInt(Slot(inputs, AI_GET_PLAYER_IN_ID));
  const double value = PlayerValue(team, id);
  std::memcpy(Writable(Slot(outputs, AI_GET_PLAYER_OUT_VALUE)), &value, sizeof value);
  WriteVector(Slot(outputs, AI_GET_PLAYER_OUT_VECTOR_A), PlayerVectorA(id));
  WriteVector(Slot(outputs, AI_GET_PLAYER_OUT_VECTOR_B), PlayerVectorB(id));
}

inline void AnswerFlags(const void* outputs) {
  if (Slot(outputs, AI_GET_FLAGS_OUT_IDS) == nullptr) {
    WriteInt(Slot(outputs, AI_GET_FLAGS_OUT_COUNT), kFlagCount);
    return;
  }
  std::memcpy(Writable(Slot(outputs, AI_GET_FLAGS_OUT_IDS)), kFlagIds, sizeof kFlagIds);
  const auto* vectorsA = static_cast<const void* const*>(Slot(outputs, AI_GET_FLAGS_OUT_VECTORS_A));
  const auto* vectorsB = static_cast<const void* const*>(Slot(outputs, AI_GET_FLAGS_OUT_VECTORS_B));
  for (std::int32_t j = 0; j < kFlagCount; ++j) {
    WriteVector(vectorsA[j], FlagVectorA(kFlagIds[j]));
    WriteVector(vectorsB[j], FlagVectorB(kFlagIds[j]));
  }
}

}  // namespace detail

inline void Callback(int message, const void* inputs, const void* outputs) {
  CallLog& log = Calls();
  if (log.count < sizeof log.messages / sizeof log.messages[0]) log.messages[log.count++] = message;
  switch (message) {
    case IPC_MSG_GET_PLAYER_IDS: detail::AnswerPlayerIds(outputs); break;
    case IPC_MSG_GET_PLAYER: detail::AnswerPlayer(inputs, outputs); break;
    case IPC_MSG_GET_FLAGS: detail::AnswerFlags(outputs); break;
    default: break;
  }
}

// Whether the calls logged so far are the beginning of one complete refresh (or all of it).
inline bool CallsAreAPrefixOfARefresh() {
  const CallLog& log = Calls();
  if (log.count > kFullRefreshCalls) return false;
  for (std::size_t i = 0; i < log.count; ++i) {
    if (log.messages[i] != kFullRefresh[i]) return false;
  }
  return true;
}

}  // namespace fixedworld
