#include "containers/PlaceArray.h"

#include <cstdlib>
#include <new>

#include "containers/CheckedArray.h"

namespace ai {

void* ResizePlaceArray(void* array, std::size_t places) {
  // Never ask for 0 bytes: realloc(p, 0) may free p and return null, which would read as failure.
  const std::size_t bytes = places == 0 ? sizeof(void*) : CheckedArrayBytes(places, sizeof(void*));
  void* resized = std::realloc(array, bytes);
  if (resized == nullptr) throw std::bad_alloc();
  return resized;
}

void ReleasePlaceArray(void* array) noexcept { std::free(array); }

}  // namespace ai
