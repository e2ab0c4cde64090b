// A world large enough to take every list past its first 32 places, with an answer for every
// value, so that a stored object can be compared with what the host reported for it.
#pragma once

#include <cstdint>
#include <vector>

#include "host/session/HostScript.h"

namespace reliability {

constexpr int kTeamPlayers = 40;
constexpr int kOtherPlayers = 36;
constexpr int kFlags = 45;

inline aihost::VectorValue VectorFor(std::int32_t id, int which) {
  return {id + 0.25 * which, -id - 0.5, id * 2.0 + which, id * 10 + which};
}

inline aihost::PlayerAnswer PlayerFor(std::int32_t id) {
  return {id * 1.5, VectorFor(id, 1), VectorFor(id, 2)};
}

inline std::vector<std::int32_t> Ids(std::int32_t first, int count) {
  std::vector<std::int32_t> ids;
  for (int i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

inline aihost::HostScript LargeWorld() {
  aihost::HostScript script;
  script.teamIds = Ids(100, kTeamPlayers);
  script.otherIds = Ids(200, kOtherPlayers);
  for (std::int32_t id : *script.teamIds) script.teamPlayers[id] = PlayerFor(id);
  for (std::int32_t id : *script.otherIds) script.otherPlayers[id] = PlayerFor(id);
  script.flags.emplace();
  for (std::int32_t id : Ids(300, kFlags)) {
    script.flags->push_back({id, VectorFor(id, 1), VectorFor(id, 2)});
  }
  return script;
}

// The same world from a host that reports fewer entries in each second call than in the first:
// the entries allocated but not walked must still be released.
inline aihost::HostScript ShrinkingWorld() {
  aihost::HostScript script = LargeWorld();
  script.teamCountInSecondCall = kTeamPlayers - 5;
  script.otherCountInSecondCall = kOtherPlayers - 3;
  script.flagCountInSecondCall = kFlags - 10;
  return script;
}

}  // namespace reliability
