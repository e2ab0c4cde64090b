// Vector3D: three doubles and an int, as the host reports them.
//
// Hosts write into Vector3D objects in place, by byte offset: x at 8, y at 16, z at 24, tag at 32,
// 40 bytes in all, aligned to 8. Bytes 0 to 7 hold the object header (the pointer to the table of
// virtual operations, padded to 8 where pointers are 4 bytes). The layout is fixed by declaration:
// alignas(8) on each double places x at 8 and keeps the doubles 8-aligned also where a plain
// double member is only 4-aligned inside a class (32-bit x86), where x would otherwise land at 4.
#pragma once

#include <cstdint>

#include "ai/ipc.h"

namespace ai {

class Vector3D {
 public:
  Vector3D() = default;
  Vector3D(const Vector3D&) = default;
  // Copies x, y, z and tag; the target keeps its own object header.
  Vector3D& operator=(const Vector3D&) = default;
  virtual ~Vector3D() = default;

  alignas(8) double x = 0.0;
  alignas(8) double y = 0.0;
  alignas(8) double z = 0.0;
  std::int32_t tag = 0;
};

static_assert(sizeof(Vector3D) == AI_VECTOR3D_SIZE, "hosts rely on a 40-byte Vector3D");
static_assert(alignof(Vector3D) == AI_VECTOR3D_ALIGNMENT, "hosts rely on an 8-aligned Vector3D");

}  // namespace ai
