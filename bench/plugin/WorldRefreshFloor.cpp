/*
 * Refresh discards the old world and rebuilds it through host calls: the player ids, then one
 * query per player, then the flags. Ids and flags share a two-step exchange, where a first call
 * with null arrays obtains the counts and a second fills arrays allocated from them. The pointer
 * arrays come from malloc and the objects they point to from new, so Clear needs both delete and
 * free.
 */
#include "plugin/WorldRefreshFloor.h"

#include <cstdlib>
#include <memory>

#include "ai/ipc.h"
#include "world/Vector3D.h"

namespace aibench {
namespace {

// A count of zero or less still allocates one element, because malloc(0) may return null. The
// elements are uninitialised, and the block must be released with std::free.
template <typename T>
T* NewArray(std::int32_t count) {
  return static_cast<T*>(std::malloc(sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1)));
}

}  // namespace

// The counts bound the deletes, so only slots that were filled are touched. Resetting pointers and
// counts makes a second Clear do nothing, as free accepts null.
void WorldRefreshFloor::Clear() noexcept {
  for (std::int32_t i = 0; i < teamCount_; ++i) delete team_[i];
  for (std::int32_t i = 0; i < otherCount_; ++i) delete other_[i];
  for (std::int32_t i = 0; i < flagCount_; ++i) delete flags_[i];
  std::free(team_);
  std::free(other_);
  std::free(flags_);
  team_ = other_ = nullptr;
  flags_ = nullptr;
  teamCount_ = otherCount_ = flagCount_ = 0;
}

void WorldRefreshFloor::QueryPlayers(IPCHostCallback host, bool team, const std::int32_t* ids,
                                     std::int32_t count, ai::CPlayer**& list,
                                     std::int32_t& listCount) {
  list = NewArray<ai::CPlayer*>(count);
  bool teamFlag = team;
  std::int32_t id = 0;
  double value = 0;
  ai::Vector3D vectorA;
  ai::Vector3D vectorB;
  // These arrays hold the addresses of the locals, so one setup serves every pass: changing id
  // changes what the next call is given, and the results are copied out before they are
  // overwritten.
  const void* inputs[2] = {&teamFlag, &id};
  const void* outputs[3] = {&value, &vectorA, &vectorB};
  for (std::int32_t i = 0; i < count; ++i) {
    id = ids[i];
    host(IPC_MSG_GET_PLAYER, inputs, outputs);
    auto* player = new ai::CPlayer();
    player->id = id;
    player->value = value;
    player->vectorA = vectorA;
    player->vectorB = vectorB;
    list[listCount++] = player;
  }
}

void WorldRefreshFloor::QueryFlags(IPCHostCallback host) {
  std::int32_t count = 0;
  const void* sizeQuery[4] = {&count, nullptr, nullptr, nullptr};
  host(IPC_MSG_GET_FLAGS, nullptr, sizeQuery);
  if (count <= 0) return;
  std::int32_t* ids = NewArray<std::int32_t>(count);
  ai::Vector3D** vectorsA = NewArray<ai::Vector3D*>(count);
  ai::Vector3D** vectorsB = NewArray<ai::Vector3D*>(count);
  // The second call receives arrays of pointers, so each slot needs its own vector beforehand.
  for (std::int32_t j = 0; j < count; ++j) {
    vectorsA[j] = new ai::Vector3D();
    vectorsB[j] = new ai::Vector3D();
  }
  const void* fill[4] = {&count, ids, vectorsA, vectorsB};
  host(IPC_MSG_GET_FLAGS, nullptr, fill);
  flags_ = NewArray<ai::CFlag*>(count);
  for (std::int32_t j = 0; j < count; ++j) {
    auto* flag = new ai::CFlag();
    flag->id = ids[j];
    flag->vectorA = *vectorsA[j];
    flag->vectorB = *vectorsB[j];
    flags_[flagCount_++] = flag;
    delete vectorsA[j];
    delete vectorsB[j];
  }
  std::free(ids);
  std::free(vectorsA);
  std::free(vectorsB);
}

void WorldRefreshFloor::Refresh(IPCHostCallback host) {
  Clear();
  std::int32_t counts[2] = {0, 0};
  const void* outputs[4] = {&counts[0], &counts[1], nullptr, nullptr};
  host(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
  std::int32_t* teamIds = NewArray<std::int32_t>(counts[0]);
  std::int32_t* otherIds = NewArray<std::int32_t>(counts[1]);
  outputs[AI_GET_PLAYER_IDS_OUT_TEAM_IDS] = teamIds;
  outputs[AI_GET_PLAYER_IDS_OUT_OTHER_IDS] = otherIds;
  host(IPC_MSG_GET_PLAYER_IDS, nullptr, outputs);
  QueryPlayers(host, true, teamIds, counts[0], team_, teamCount_);
  QueryPlayers(host, false, otherIds, counts[1], other_, otherCount_);
  std::free(teamIds);
  std::free(otherIds);
  QueryFlags(host);
}

}  // namespace aibench
