// The world refresh. Every refresh rebuilds the three world lists from scratch, in the fixed call
// order hosts rely on: the two player-id calls, one player query per id (own team first), then
// the flags in one or two calls.
//
// Failure rule: an allocation failure ends the refresh where it happens. The lists then hold only
// complete objects (a player or flag is owned by a unique_ptr until it is appended), and every
// temporary of the refresh is released by its owner on the way out.
#include "world/WorldRefresh.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "ai/ipc.h"
#include "containers/CheckedArray.h"
#include "containers/OwnedEntries.h"
#include "hostcall/HostCall.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"
#include "world/ClearWorld.h"
#include "world/FlagQueryArrays.h"
#include "world/IdArray.h"
#include "world/LentVector.h"

namespace ai {
namespace {

static_assert(sizeof(bool) == 1, "the host reads teamFlag as one byte");

std::int32_t NotNegative(std::int32_t count) { return std::max<std::int32_t>(count, 0); }

// The count as the host left it after the second call, but never more than was allocated.
std::int32_t Walked(std::int32_t reported, std::int32_t allocated) {
  return std::min(NotNegative(reported), allocated);
}

// The scratch set shared by every player query of one refresh. Its values are made once and
// carried over between queries, so an answer the host leaves out repeats the previous one.
struct PlayerQuery {
  bool teamFlag = true;
  std::int32_t id = 0;
  double value = 0.0;
  LentVector vectorA;
  LentVector vectorB;
};

void QueryPlayers(PlayerQuery& query, const std::int32_t* ids, std::int32_t count,
                  CStack<CPlayer*>& list) {
  const void* inputs[2] = {&query.teamFlag, &query.id};
  const void* outputs[3] = {&query.value, query.vectorA.ForHost(), query.vectorB.ForHost()};
  for (std::int32_t i = 0; i < count; ++i) {
    // The player keeps the id it was asked for, whatever the host does with its input slot.
    const std::int32_t id = ids[i];
    query.id = id;
    CallHost(IPC_MSG_GET_PLAYER, inputs, outputs);
    std::unique_ptr<CPlayer> player(new CPlayer());
    player->id = id;
    player->value = query.value;
    query.vectorA.CopyTo(player->vectorA);
    query.vectorB.CopyTo(player->vectorB);
    AppendOwned(list, std::move(player));
  }
}

void RefreshPlayers(CStack<CPlayer*>& teamPlayers, CStack<CPlayer*>& otherPlayers) {
  std::int32_t counts[2] = {0, 0};
  const void* outputs[4] = {&counts[0], &counts[1], nullptr, nullptr};
  CallHost(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);

  const std::int32_t teamSize = NotNegative(counts[0]);
  const std::int32_t otherSize = NotNegative(counts[1]);
  CheckedArray<std::int32_t> teamIds = MakeIdArray(teamSize);
  CheckedArray<std::int32_t> otherIds = MakeIdArray(otherSize);
  outputs[2] = teamIds.get();
  outputs[3] = otherIds.get();
  CallHost(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);

  PlayerQuery query;
  query.teamFlag = true;
  QueryPlayers(query, teamIds.get(), Walked(counts[0], teamSize), teamPlayers);
  teamIds.reset();
  query.teamFlag = false;
  QueryPlayers(query, otherIds.get(), Walked(counts[1], otherSize), otherPlayers);
}

void RefreshFlags(CStack<CFlag*>& flags) {
  std::int32_t count = 0;
  const void* sizeQuery[4] = {&count, nullptr, nullptr, nullptr};
  CallHost(IPC_MSG_GET_FLAGS, nullptr, sizeQuery);
  const std::int32_t size = NotNegative(count);
  if (size == 0) return;

  FlagQueryArrays arrays(size);
  const void* fill[4] = {&count, arrays.ids(), arrays.vectorsA(), arrays.vectorsB()};
  CallHost(IPC_MSG_GET_FLAGS, nullptr, fill);

  const std::int32_t walked = Walked(count, size);
  for (std::int32_t j = 0; j < walked; ++j) {
    std::unique_ptr<CFlag> flag(new CFlag());
    flag->id = arrays.Id(j);
    arrays.VectorA(j).CopyTo(flag->vectorA);
    arrays.VectorB(j).CopyTo(flag->vectorB);
    AppendOwned(flags, std::move(flag));
    arrays.DeleteVectors(j);
  }
}

}  // namespace

void RefreshWorld(CStack<CPlayer*>& teamPlayers, CStack<CPlayer*>& otherPlayers,
                  CStack<CFlag*>& flags) {
  ClearWorld(teamPlayers, otherPlayers, flags);
  RefreshPlayers(teamPlayers, otherPlayers);
  RefreshFlags(flags);
}

}  // namespace ai
