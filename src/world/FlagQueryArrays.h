// The arrays of the second flag call: the ids, and two arrays of pointers in which every entry
// points to its own zeroed Vector3D for the host to write into (a LentVector, which the plug-in
// reads and deletes by its bytes and its known type, whatever the host wrote into its header).
//
// The arrays the host sees are its to write into, and a host with a bug may replace, null or
// duplicate their pointers. So each pointer array has a twin that the host never sees, holding
// the same pointers: the vectors are read and deleted through the twin only. A host that tampers
// with its array then writes somewhere else than it should and gets at worst a wrong world; the
// plug-in never reads through, or deletes, a pointer it did not make.
//
// The twin owns the vectors. Its entries start null and are set one by one as the vectors are
// made, and whatever an entry still points to when the array goes is deleted with it. So a
// failure while the vectors are being made, or while they are being turned into flags, releases
// exactly the vectors that exist, and nothing twice.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "containers/CheckedArray.h"
#include "world/IdArray.h"
#include "world/LentVector.h"
#include "world/Vector3D.h"

namespace ai {

class OwnedVectorArray {
 public:
  explicit OwnedVectorArray(std::int32_t size)
      : size_(size),
        owned_(MakeCheckedArray<LentVector*>(static_cast<std::size_t>(size))),
        shown_(MakeCheckedArray<Vector3D*>(static_cast<std::size_t>(size))) {
    std::fill(owned_.get(), owned_.get() + size, nullptr);
    std::fill(shown_.get(), shown_.get() + size, nullptr);
  }
  OwnedVectorArray(const OwnedVectorArray&) = delete;
  OwnedVectorArray& operator=(const OwnedVectorArray&) = delete;
  ~OwnedVectorArray() {
    for (std::int32_t j = 0; j < size_; ++j) DeleteAt(j);
  }

  void MakeAt(std::int32_t j) {
    owned_.get()[j] = new LentVector();
    shown_.get()[j] = owned_.get()[j]->ForHost();
  }
  const LentVector& At(std::int32_t j) const { return *owned_.get()[j]; }
  void DeleteAt(std::int32_t j) noexcept {
    delete owned_.get()[j];
    owned_.get()[j] = nullptr;
  }
  // The array as the host's slot sees it; nothing is read or deleted through it.
  Vector3D** get() const { return shown_.get(); }

 private:
  std::int32_t size_;
  CheckedArray<LentVector*> owned_;
  CheckedArray<Vector3D*> shown_;
};

class FlagQueryArrays {
 public:
  // Allocates the three arrays, then makes the two vectors of each entry in increasing order.
  explicit FlagQueryArrays(std::int32_t size)
      : ids_(MakeIdArray(size)), vectorsA_(size), vectorsB_(size) {
    for (std::int32_t j = 0; j < size; ++j) {
      vectorsA_.MakeAt(j);
      vectorsB_.MakeAt(j);
    }
  }

  std::int32_t Id(std::int32_t j) const { return ids_.get()[j]; }
  const LentVector& VectorA(std::int32_t j) const { return vectorsA_.At(j); }
  const LentVector& VectorB(std::int32_t j) const { return vectorsB_.At(j); }
  // Entry j has become a flag; its vectors are no longer needed.
  void DeleteVectors(std::int32_t j) noexcept {
    vectorsA_.DeleteAt(j);
    vectorsB_.DeleteAt(j);
  }

  std::int32_t* ids() const { return ids_.get(); }
  Vector3D** vectorsA() const { return vectorsA_.get(); }
  Vector3D** vectorsB() const { return vectorsB_.get(); }

 private:
  CheckedArray<std::int32_t> ids_;
  OwnedVectorArray vectorsA_;
  OwnedVectorArray vectorsB_;
};

}  // namespace ai
