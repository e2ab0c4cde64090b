// The floor of a world refresh: the host calls the protocol requires and the objects and arrays
// the design requires, with nothing else. The previous world is deleted; the two id arrays, the
// flag id array and the two arrays of vector pointers with their vectors are made and released;
// one array per world list holds exactly its entries; each player and flag is one object. The
// host is called directly, without the entry point.
#pragma once

#include <cstdint>

#include "ai/ipc.h"
#include "world/CFlag.h"
#include "world/CPlayer.h"

namespace aibench {

class WorldRefreshFloor {
 public:
  WorldRefreshFloor() = default;
  WorldRefreshFloor(const WorldRefreshFloor&) = delete;
  WorldRefreshFloor& operator=(const WorldRefreshFloor&) = delete;
  ~WorldRefreshFloor() { Clear(); }

  // Rebuilds the world from the active host, through the host's callback function.
  void Refresh(IPCHostCallback host);

  std::int32_t playerCount() const { return teamCount_ + otherCount_; }
  std::int32_t flagCount() const { return flagCount_; }

 private:
  void Clear() noexcept;
  void QueryPlayers(IPCHostCallback host, bool team, const std::int32_t* ids, std::int32_t count,
                    ai::CPlayer**& list, std::int32_t& listCount);
  void QueryFlags(IPCHostCallback host);

  ai::CPlayer** team_ = nullptr;
  std::int32_t teamCount_ = 0;
  ai::CPlayer** other_ = nullptr;
  std::int32_t otherCount_ = 0;
  ai::CFlag** flags_ = nullptr;
  std::int32_t flagCount_ = 0;
};

}  // namespace aibench
