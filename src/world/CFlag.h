// CFlag: one flag as the host reports it.
#pragma once

#include <cstdint>

#include "world/Vector3D.h"

namespace ai {

class CFlag {
 public:
  virtual ~CFlag() = default;

  std::int32_t id = 0;
  Vector3D vectorA;
  Vector3D vectorB;
};

}  // namespace ai
