// Arrays of plain values whose byte size is computed with an overflow check: when count times the
// element size does not fit in size_t, the largest possible size is requested instead, so that
// the request fails as out of memory rather than returning a short array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace ai {

inline std::size_t CheckedArrayBytes(std::size_t count, std::size_t elementBytes) noexcept {
  return count > SIZE_MAX / elementBytes ? SIZE_MAX : count * elementBytes;
}

struct CheckedArrayDeleter {
  void operator()(void* array) const noexcept { ::operator delete[](array); }
};

template <typename T>
using CheckedArray = std::unique_ptr<T[], CheckedArrayDeleter>;

// A non-null array of `count` elements (also for 0) with unspecified contents. Throws
// std::bad_alloc on failure.
template <typename T>
CheckedArray<T> MakeCheckedArray(std::size_t count) {
  static_assert(std::is_trivial<T>::value, "only plain values: no constructors are run");
  void* array = ::operator new[](CheckedArrayBytes(count, sizeof(T)));
  return CheckedArray<T>(static_cast<T*>(array));
}

}  // namespace ai
