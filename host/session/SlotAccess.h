// Reading and writing the values that the plug-in's slots point to, as a host does: ints and
// doubles by memcpy (a slot need not be aligned for the host's own types), vectors by the byte
// offsets of the contract, never through the plug-in's own class. Header-only, so that every
// host of the project (the recording host, benchmark and fuzz hosts, test hosts) shares it.
#pragma once

#include <cstdint>
#include <cstring>

#include "ai/ipc.h"
#include "host/session/HostScript.h"

namespace aihost {

// The slots are declared const by the protocol, but the host answers through them.
inline void* Writable(const void* slot) { return const_cast<void*>(slot); }

// Slot `index` of an array, or null when the array itself is null.
inline const void* SlotAt(const void* array, int index) {
  return array == nullptr ? nullptr : static_cast<const void* const*>(array)[index];
}

inline std::int32_t ReadInt(const void* slot) {
  std::int32_t value = 0;
  std::memcpy(&value, slot, sizeof value);
  return value;
}

inline void WriteInt(const void* slot, std::int32_t value) {
  std::memcpy(Writable(slot), &value, sizeof value);
}

inline VectorValue ReadVector(const void* vector) {
  const auto* bytes = static_cast<const unsigned char*>(vector);
  VectorValue value;
  std::memcpy(&value.x, bytes + AI_VECTOR3D_OFFSET_X, sizeof value.x);
  std::memcpy(&value.y, bytes + AI_VECTOR3D_OFFSET_Y, sizeof value.y);
  std::memcpy(&value.z, bytes + AI_VECTOR3D_OFFSET_Z, sizeof value.z);
  std::memcpy(&value.tag, bytes + AI_VECTOR3D_OFFSET_TAG, sizeof value.tag);
  return value;
}

inline void WriteVector(const void* vector, const VectorValue& value) {
  auto* bytes = static_cast<unsigned char*>(Writable(vector));
  std::memcpy(bytes + AI_VECTOR3D_OFFSET_X, &value.x, sizeof value.x);
  std::memcpy(bytes + AI_VECTOR3D_OFFSET_Y, &value.y, sizeof value.y);
  std::memcpy(bytes + AI_VECTOR3D_OFFSET_Z, &value.z, sizeof value.z);
  std::memcpy(bytes + AI_VECTOR3D_OFFSET_TAG, &value.tag, sizeof value.tag);
}

}  // namespace aihost
