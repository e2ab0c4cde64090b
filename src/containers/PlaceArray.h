// The raw storage behind every CStack: an array of pointer places.
//
// The lists grow in fixed steps of 32 places rather than by doubling, so a list of a million
// entries is resized tens of thousands of times. Copying the whole array at each step would make
// filling a list quadratic; resizing in place with realloc lets the allocator extend or move the
// block without a copy per step in the common case, which keeps the cost linear.
//
// Both functions go through the C allocator on purpose: tests interpose `realloc` to inject
// allocation failures at exactly these points.
#pragma once

#include <cstddef>

namespace ai {

// Resizes `array` (null for a new one) to `places` places, keeping the first min(old, new)
// places. The byte size is overflow-checked (CheckedArrayBytes). Throws std::bad_alloc on failure
// and leaves `array` untouched.
void* ResizePlaceArray(void* array, std::size_t places);

// Releases an array made by ResizePlaceArray; null is allowed.
void ReleasePlaceArray(void* array) noexcept;

}  // namespace ai
