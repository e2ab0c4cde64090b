// World refreshes as a host sees them: the order of the queries and the slots of each. The host
// answers a few fixed worlds and a few drawn from the seed, each twice in a row.
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/ipc.h"
#include "host/validation/CheckSession.h"
#include "host/validation/CountText.h"
#include "host/validation/ValidationCheck.h"

namespace aihost {
namespace {

// Checks how a plug-in queries its host when it refreshes the world. Worlds builds scripted
// answers, and ForEachRefresh plays each one twice in a session and passes the recorded calls to
// an inspector. WorldRefreshCallOrder compares those calls with the list ExpectedRefresh derives
// from the same script, while WorldRefreshSlotRules looks at the counts, pointers and vectors each
// call arrived with. Both report the first broken rule through Require, whose exception ends the
// check.
struct World {
  std::string label;
  HostScript script;
};

// Player values are computed from the id alone, so an id listed twice gets the same answer each
// time. The count in flags must not be negative, because the label casts it to std::size_t.
World MakeWorld(std::vector<std::int32_t> team, std::vector<std::int32_t> others, int flags) {
  World world;
  world.label = "team " + ListText(team) + ", opponents " + ListText(others) + ", " +
                CountText(static_cast<std::size_t>(flags), "flag");
  HostScript& script = world.script;
  for (const std::int32_t id : team) {
    script.teamPlayers[id] = {0.5 * id, VectorValue{1.0 * id, 2.0, 3.0, id},
                              VectorValue{-1.0, 0.0, 0.5, 7}};
  }
  for (const std::int32_t id : others) {
    // Negating id would overflow for the lowest 32-bit value, so opponent ids must stay above it;
    // the worlds built here use -25 to 111.
    script.otherPlayers[id] = {-0.5 * id, VectorValue{4.0, 5.0, 6.0 * id, -id}, std::nullopt};
  }
  // Moving the lists has to wait until here, as the label and both loops above still read them.
  script.teamIds = std::move(team);
  script.otherIds = std::move(others);
  // Engages the optional even when there are no flags, since ExpectedRefresh and RequireFlagSlots
  // dereference it unconditionally.
  script.flags.emplace();
  // With j = 2 the flag has id 102 and the vectors {2, 0, 0, 2} and {0, 2, 0, -2}.
  for (int j = 0; j < flags; ++j) {
    script.flags->push_back(
        {100 + j, VectorValue{1.0 * j, 0.0, 0.0, j}, VectorValue{0.0, 1.0 * j, 0.0, -j}});
  }
  return world;
}

// Consecutive ids: Range(101, 11) gives 101 to 111. A count of zero or less gives an empty list.
std::vector<std::int32_t> Range(std::int32_t first, std::int32_t count) {
  std::vector<std::int32_t> ids;
  for (std::int32_t i = 0; i < count; ++i) ids.push_back(first + i);
  return ids;
}

std::vector<World> Worlds(std::uint64_t seed) {
  std::vector<World> worlds = {
      MakeWorld({}, {}, 0), MakeWorld({7, 9}, {4}, 2), MakeWorld(Range(1, 11), Range(101, 11), 20),
      MakeWorld({}, {}, 3), MakeWorld({}, {5, 6}, 0),
  };
  // The engine's output is fixed by the C++ standard, so the same seed yields the same three drawn
  // worlds. Reordering the draws below would change what a given seed produces.
  std::mt19937_64 random(seed);
  for (int w = 0; w < 3; ++w) {
    std::vector<std::int32_t> team;
    std::vector<std::int32_t> others;
    // List lengths run from 0 to 30. The cast keeps the low 32 bits, so own-team ids can be
    // negative or very large.
    for (std::uint64_t n = random() % 31; n > 0; --n)
      team.push_back(static_cast<std::int32_t>(random()));
    // Opponent ids fall in -25 to 24, a range narrow enough for repeats within one list.
    for (std::uint64_t n = random() % 31; n > 0; --n)
      others.push_back(static_cast<std::int32_t>(random() % 50) - 25);
    worlds.push_back(MakeWorld(team, others, static_cast<int>(random() % 31)));
  }
  return worlds;
}

struct ExpectedCall {
  int message;
  int teamFlag = -1;  // IPC_MSG_GET_PLAYER only
  std::int32_t id = 0;
};

// One player query is expected per list entry, so a repeated id is asked for again. Team {7, 9},
// opponents {4} and 2 flags make 2 + 3 + 2 = 7 calls; an empty world makes 3, as the second flag
// query is dropped when there is nothing to fetch.
std::vector<ExpectedCall> ExpectedRefresh(const HostScript& script) {
  std::vector<ExpectedCall> expected = {{IPC_MSG_GET_PLAYER_IDS}, {IPC_MSG_GET_PLAYER_IDS}};
  for (const std::int32_t id : *script.teamIds) expected.push_back({IPC_MSG_GET_PLAYER, 1, id});
  for (const std::int32_t id : *script.otherIds) expected.push_back({IPC_MSG_GET_PLAYER, 0, id});
  expected.push_back({IPC_MSG_GET_FLAGS});
  if (!script.flags->empty()) expected.push_back({IPC_MSG_GET_FLAGS});
  return expected;
}

std::string Shown(const ExpectedCall& call) {
  if (call.message != IPC_MSG_GET_PLAYER) return MessageName(call.message);
  return MessageName(call.message) + "(team=" + std::to_string(call.teamFlag) +
         ", id=" + std::to_string(call.id) + ")";
}

// Goes through ExpectedCall so that both sides of a failure message read alike. A missing flag
// prints as -1 and a missing id as 0.
std::string Shown(const CallRecord& call) {
  ExpectedCall shown{call.message};
  if (call.message == IPC_MSG_GET_PLAYER) {
    shown.teamFlag = call.flag ? (*call.flag ? 1 : 0) : -1;
    shown.id = call.number.value_or(0);
  }
  return Shown(shown);
}

bool Matches(const CallRecord& call, const ExpectedCall& expected) {
  if (call.message != expected.message) return false;
  if (call.message != IPC_MSG_GET_PLAYER) return true;
  // An empty optional equals no value, so a call lacking its flag or id does not match, even where
  // the expected id is 0.
  return call.flag == (expected.teamFlag == 1) && call.number == expected.id;
}

// Refreshes every world twice, each in a session of its own, and hands over the calls.
void ForEachRefresh(const CheckContext& context,
                    const std::function<void(const std::string&, const HostScript&,
                                             const std::vector<CallRecord>&)>& inspect) {
  for (const World& world : Worlds(context.seed)) {
    CheckSession session(context);
    session.Start();
    session.host.script = world.script;
    for (int refresh = 1; refresh <= 2; ++refresh) {
      // Discards calls recorded before this refresh, such as those made during Start, so that
      // index 0 is the refresh's own first call.
      session.TakeCalls();
      session.UpdateWorld();
      inspect("world (" + world.label + "), refresh " + std::to_string(refresh), world.script,
              session.TakeCalls());
    }
  }
}

void WorldRefreshCallOrder(const CheckContext& context) {
  ForEachRefresh(context, [](const std::string& label, const HostScript& script,
                             const std::vector<CallRecord>& calls) {
    const std::vector<ExpectedCall> expected = ExpectedRefresh(script);
    // Comparing the shared prefix first makes a failure name the earliest wrong call instead of
    // just a differing total.
    for (std::size_t i = 0; i < expected.size() && i < calls.size(); ++i) {
      Require(Matches(calls[i], expected[i]), label + ": call " + std::to_string(i + 1) + " was " +
                                                  Shown(calls[i]) + ", expected " +
                                                  Shown(expected[i]));
    }
    // Require is an ordinary function, so its message is built even when the condition holds; the
    // inner size test keeps the index in range then.
    Require(calls.size() >= expected.size(),
            label + ": " + CountText(calls.size(), "call") + ", expected " +
                std::to_string(expected.size()) + "; the next one missing is " +
                (calls.size() < expected.size() ? Shown(expected[calls.size()]) : ""));
    // The subtraction cannot wrap, because the previous Require has already thrown if there were
    // too few calls.
    Require(calls.size() == expected.size(),
            label + ": " + CountText(calls.size() - expected.size(), "call") +
                " more than expected, the first " +
                (calls.size() > expected.size() ? Shown(calls[expected.size()]) : ""));
  });
}

// For team {7, 9} and opponents {4}, the sizes must be {0, 0} in the first call and {2, 1} in the
// second.
void RequirePlayerIdSlots(const std::string& at, const HostScript& script, const CallRecord& call,
                          bool second) {
  Require(call.countsOnEntry.size() == 2, at + " had no size slots");
  const std::vector<std::int32_t> expected =
      second ? std::vector<std::int32_t>{static_cast<std::int32_t>(script.teamIds->size()),
                                         static_cast<std::int32_t>(script.otherIds->size())}
             : std::vector<std::int32_t>{0, 0};
  Require(call.countsOnEntry == expected, at + ": the sizes held " + ListText(call.countsOnEntry) +
                                              " on entry, expected " + ListText(expected) +
                                              (second ? " (the first call's answer)" : ""));
  // Two separate tests, because one null and one non-null array is wrong in either call.
  const bool arrays = !call.OutputSlotIsNull(2) && !call.OutputSlotIsNull(3);
  const bool noArrays = call.OutputSlotIsNull(2) && call.OutputSlotIsNull(3);
  Require(second ? arrays : noArrays,
          at + (second ? ": the id arrays must be non-null, also for size 0"
                       : ": the id arrays must be null in the first call"));
}

void RequireFlagSlots(const std::string& at, const HostScript& script, const CallRecord& call,
                      bool second) {
  // Must come before the read of countsOnEntry[0] below.
  Require(call.countsOnEntry.size() == 1, at + " had no count slot");
  const auto expected = second ? static_cast<std::int32_t>(script.flags->size()) : 0;
  Require(call.countsOnEntry[0] == expected, at + ": the count held " +
                                                 std::to_string(call.countsOnEntry[0]) +
                                                 " on entry, expected " + std::to_string(expected));
  const bool arrays =
      !call.OutputSlotIsNull(1) && !call.OutputSlotIsNull(2) && !call.OutputSlotIsNull(3);
  const bool noArrays =
      call.OutputSlotIsNull(1) && call.OutputSlotIsNull(2) && call.OutputSlotIsNull(3);
  Require(second ? arrays : noArrays,
          at + (second ? ": the id and vector arrays must be non-null"
                       : ": the arrays must be null in the first call"));
  if (!second) return;
  // The set merges equal pointers, so a smaller size than the list's reveals sharing. Null is
  // tested first, otherwise two nulls would be reported as a shared vector.
  const std::set<const void*> distinct(call.vectorPointers.begin(), call.vectorPointers.end());
  Require(distinct.count(nullptr) == 0, at + ": a vector pointer was null");
  Require(distinct.size() == call.vectorPointers.size(),
          at + ": two vector pointers point to the same vector; each needs its own");
  for (const VectorValue& vector : call.vectorsOnEntry) {
    Require(vector == VectorValue{},
            at + ": a flag vector was not zeroed before the host wrote it");
  }
}

void WorldRefreshSlotRules(const CheckContext& context) {
  ForEachRefresh(context, [](const std::string& label, const HostScript& script,
                             const std::vector<CallRecord>& calls) {
    // Both counters restart with each refresh, so the second refresh must again begin with zero
    // counts and null arrays.
    int idCalls = 0;
    int flagCalls = 0;
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const CallRecord& call = calls[i];
      const std::string at = label + ", call " + std::to_string(i + 1) + " " + Shown(call);
      switch (call.message) {
        // The post-increment passes false for the first id query and true for any later one.
        case IPC_MSG_GET_PLAYER_IDS: RequirePlayerIdSlots(at, script, call, idCalls++ > 0); break;
        case IPC_MSG_GET_PLAYER:
          Require(call.flag && call.number, at + " had no teamFlag or id slot");
          Require(
              !call.OutputSlotIsNull(0) && !call.OutputSlotIsNull(1) && !call.OutputSlotIsNull(2),
              at + ": the value and vector slots must be non-null");
          break;
        case IPC_MSG_GET_FLAGS: RequireFlagSlots(at, script, call, flagCalls++ > 0); break;
        // Other messages are ignored here; WorldRefreshCallOrder is the check that rejects them.
        default: break;
      }
    }
  });
}

}  // namespace

// Both entries are marked as randomised because Worlds draws from the seed, and both take the
// default level, Contract.
std::vector<ValidationCheck> PluginWorldRefreshChecks() {
  return {
      {"world-refresh-call-order",
       "a refresh asks for the player ids twice, each player (own team first), then the flags "
       "once or twice",
       true, WorldRefreshCallOrder},
      {"world-refresh-slot-rules",
       "refresh queries start counts at 0, pass arrays only in second calls, zeroed flag vectors",
       true, WorldRefreshSlotRules},
  };
}

}  // namespace aihost
