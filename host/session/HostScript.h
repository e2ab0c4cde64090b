// What a scripted host answers. Every answer is optional: an answer left out is left unwritten,
// as a careless or hostile real host might, and the plug-in then sees the value it put there.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace aihost {

struct VectorValue {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  std::int32_t tag = 0;

  bool operator==(const VectorValue& other) const {
    return x == other.x && y == other.y && z == other.z && tag == other.tag;
  }
};

struct PlayerAnswer {
  std::optional<double> value;
  std::optional<VectorValue> vectorA;
  std::optional<VectorValue> vectorB;
};

struct FlagAnswer {
  std::int32_t id = 0;
  std::optional<VectorValue> vectorA;
  std::optional<VectorValue> vectorB;
};

struct HostScript {
  // IPC_MSG_GET_PLAN_TEXT: the text stored on the first call; nullopt leaves the slot untouched
  // (so the plug-in sees a null text).
  std::optional<std::string> planText;
  // IPC_MSG_GET_STATUS: nullopt leaves the status unwritten.
  std::optional<std::int32_t> status;

  // IPC_MSG_GET_PLAYER_IDS: the two id lists; nullopt leaves that size unwritten.
  std::optional<std::vector<std::int32_t>> teamIds;
  std::optional<std::vector<std::int32_t>> otherIds;
  // A count written in the first call instead of the list's size (a host that reports a negative
  // or a wrong size).
  std::optional<std::int32_t> teamCountInFirstCall;
  std::optional<std::int32_t> otherCountInFirstCall;
  // A count written again in the second call (a host that changes its mind between the calls).
  // Ids are written only up to the size the plug-in allocated.
  std::optional<std::int32_t> teamCountInSecondCall;
  std::optional<std::int32_t> otherCountInSecondCall;

  // IPC_MSG_GET_PLAYER, by id; an id without an entry gets no answer at all.
  std::map<std::int32_t, PlayerAnswer> teamPlayers;
  std::map<std::int32_t, PlayerAnswer> otherPlayers;

  // IPC_MSG_GET_FLAGS: nullopt leaves the count unwritten.
  std::optional<std::vector<FlagAnswer>> flags;
  // Written in the first call instead of the number of flags; answers are still written only
  // into the entries the plug-in allocated.
  std::optional<std::int32_t> flagCountInFirstCall;
  std::optional<std::int32_t> flagCountInSecondCall;
};

}  // namespace aihost
