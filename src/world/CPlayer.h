// CPlayer: one player as the host reports it. Which world list holds it tells which of the host's
// two lists it came from; the object itself does not record it.
#pragma once

#include <cstdint>

#include "world/Vector3D.h"

namespace ai {

class CPlayer {
 public:
  virtual ~CPlayer() = default;

  std::int32_t id = 0;
  double value = -1.0;
  Vector3D vectorA;
  Vector3D vectorB;
};

}  // namespace ai
