// LentVector: a Vector3D lent to the host, which writes into it in place (ai/ipc.h): the two
// vectors of the player query and every vector of the flag query.
//
// The host can write every byte of it, the object header included (forbidden, but a bug away).
// Using it as an object after that would go through the header: deleting it calls through its
// table pointer, and any member access is, to UndefinedBehaviorSanitizer, one on an object of the
// wrong type. So the plug-in makes the vector, hands out its address, and from then on treats it
// as the bytes it is: the values are read at their byte offsets into a vector of its own, and the
// vector ends with its storage, by its known type, never through the header. Vector3D's destructor
// does nothing, so ending it without one is sound.
//
// Until the host writes, its bytes are those of a default Vector3D, header included: a correct
// host sees exactly the layout it always saw.
#pragma once

#include <cstring>
#include <new>

#include "ai/ipc.h"
#include "world/Vector3D.h"

namespace ai {

class LentVector {
 public:
  LentVector() noexcept { new (storage_) Vector3D(); }
  LentVector(const LentVector&) = delete;
  LentVector& operator=(const LentVector&) = delete;

  // The address the host's slot gets.
  Vector3D* ForHost() noexcept { return std::launder(reinterpret_cast<Vector3D*>(storage_)); }

  // Copies x, y, z and tag as the host left them into `target`, whose header stays its own.
  void CopyTo(Vector3D& target) const noexcept {
    std::memcpy(&target.x, storage_ + AI_VECTOR3D_OFFSET_X, sizeof target.x);
    std::memcpy(&target.y, storage_ + AI_VECTOR3D_OFFSET_Y, sizeof target.y);
    std::memcpy(&target.z, storage_ + AI_VECTOR3D_OFFSET_Z, sizeof target.z);
    std::memcpy(&target.tag, storage_ + AI_VECTOR3D_OFFSET_TAG, sizeof target.tag);
  }

 private:
  alignas(Vector3D) unsigned char storage_[sizeof(Vector3D)];
};

}  // namespace ai
