// Host worlds and what one refresh makes of them, as a table shared by the in-process tests (which
// see the plug-in's lists) and the tests through the built libraries (which see the host calls).
// From the ids a case expects follow both: the players and flags in the lists, and the calls.
#pragma once

#include <cstdint>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/session/HostScript.h"

namespace aihost {

// Shown in failure messages instead of the bytes of the struct.
inline void PrintTo(const VectorValue& v, std::ostream* out) {
  *out << "{" << v.x << ", " << v.y << ", " << v.z << ", tag " << v.tag << "}";
}

}  // namespace aihost

struct WorldCase {
  std::string name;
  aihost::HostScript script;
  // The ids queried with teamFlag 1 (and so the ids of teamPlayers), in order.
  std::vector<std::int32_t> teamIds;
  // The ids queried with teamFlag 0 (the ids of otherPlayers), in order.
  std::vector<std::int32_t> otherIds;
  // The ids of the flags made.
  std::vector<std::int32_t> flagIds;
  // Whether the flags are asked for a second time (the first call reported more than 0).
  bool secondFlagCall = false;
};

inline void PrintTo(const WorldCase& c, std::ostream* out) { *out << c.name; }

// The messages a host sees in one refresh of this world.
inline std::vector<int> ExpectedMessages(const WorldCase& c) {
  std::vector<int> messages = {IPC_MSG_GET_PLAYER_IDS, IPC_MSG_GET_PLAYER_IDS};
  messages.insert(messages.end(), c.teamIds.size() + c.otherIds.size(), IPC_MSG_GET_PLAYER);
  messages.push_back(IPC_MSG_GET_FLAGS);
  if (c.secondFlagCall) messages.push_back(IPC_MSG_GET_FLAGS);
  return messages;
}

inline std::vector<std::int32_t> IdRange(std::int32_t first, std::int32_t n) {
  std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
  std::iota(ids.begin(), ids.end(), first);
  return ids;
}

inline std::vector<aihost::FlagAnswer> FlagsWithIds(const std::vector<std::int32_t>& ids) {
  std::vector<aihost::FlagAnswer> flags;
  for (std::int32_t id : ids) flags.push_back({id, std::nullopt, std::nullopt});
  return flags;
}

inline std::vector<WorldCase> WorldCases() {
  std::vector<WorldCase> cases;
  auto add = [&cases](std::string name, aihost::HostScript script, std::vector<std::int32_t> team,
                      std::vector<std::int32_t> other, std::vector<std::int32_t> flags,
                      bool secondFlagCall) {
    cases.push_back({std::move(name), std::move(script), std::move(team), std::move(other),
                     std::move(flags), secondFlagCall});
  };
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{};
    s.otherIds = std::vector<std::int32_t>{};
    s.flags = std::vector<aihost::FlagAnswer>{};
    add("EmptyWorld", s, {}, {}, {}, false);
  }
  add("HostWritesNothing", aihost::HostScript{}, {}, {}, {}, false);
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{7, 9};
    s.otherIds = std::vector<std::int32_t>{4};
    s.flags = FlagsWithIds({31, 32});
    add("TwoTeamOneOtherTwoFlags", s, {7, 9}, {4}, {31, 32}, true);
  }
  {
    aihost::HostScript s;
    s.flags = FlagsWithIds({41, 42, 43});
    add("OnlyFlags", s, {}, {}, {41, 42, 43}, true);
  }
  {
    // Lists longer than one step of the lists' growth.
    aihost::HostScript s;
    s.teamIds = IdRange(100, 40);
    s.otherIds = IdRange(200, 33);
    s.flags = FlagsWithIds(IdRange(300, 65));
    add("ListsBeyondOneStep", s, IdRange(100, 40), IdRange(200, 33), IdRange(300, 65), true);
  }
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{7, 9};
    s.otherIds = std::vector<std::int32_t>{4};
    s.flags = FlagsWithIds({31, 32});
    s.teamCountInFirstCall = -3;
    s.otherCountInFirstCall = -1;
    s.flagCountInFirstCall = -2;
    add("NegativeFirstCounts", s, {}, {}, {}, false);
  }
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{7, 9};
    s.otherIds = std::vector<std::int32_t>{4};
    s.flags = FlagsWithIds({31, 32});
    s.teamCountInSecondCall = 5;
    s.otherCountInSecondCall = 3;
    s.flagCountInSecondCall = 9;
    add("LargerSecondCounts", s, {7, 9}, {4}, {31, 32}, true);
  }
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{7, 9};
    s.otherIds = std::vector<std::int32_t>{4, 5};
    s.flags = FlagsWithIds({31, 32, 33});
    s.teamCountInSecondCall = 1;
    s.otherCountInSecondCall = 0;
    s.flagCountInSecondCall = 1;
    add("SmallerSecondCounts", s, {7}, {}, {31}, true);
  }
  {
    aihost::HostScript s;
    s.teamIds = std::vector<std::int32_t>{7, 9};
    s.otherIds = std::vector<std::int32_t>{4};
    s.flags = FlagsWithIds({31, 32});
    s.teamCountInSecondCall = -1;
    s.otherCountInSecondCall = -7;
    s.flagCountInSecondCall = -1;
    add("NegativeSecondCounts", s, {}, {}, {}, true);
  }
  return cases;
}
