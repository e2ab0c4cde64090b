// CStack: the one container of the plug-in, an ordered, growable array of pointers.
//
// Invariants
// - 0 <= count <= capacity.
// - items is null exactly when capacity is 0; after any reallocation capacity is a positive
//   multiple of growBy.
// - places count .. capacity-1 hold no meaningful value and are never read.
// - the list stores pointers only: it never creates, copies or deletes what they point to. The
//   owner of a list deletes those objects itself before it empties or destroys the list.
//
// Growth is linear, one growBy step at a time, with a margin: a new array is made only when the
// current one is too small or when more than 2 * growBy places would stay free, and a new
// capacity always leaves at least growBy / 2 places free, so entries added and removed around a
// step boundary do not reallocate each time.
//
// Failure guarantee: an allocation failure throws std::bad_alloc and leaves items, count and
// capacity exactly as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "containers/PlaceArray.h"

namespace ai {

template <typename Entry>
class CStack {
  static_assert(std::is_pointer<Entry>::value, "CStack holds pointers only");

 public:
  Entry* items = nullptr;
  std::int32_t count = 0;
  std::int32_t capacity = 0;
  std::int32_t growBy = 32;

  CStack() = default;
  CStack(const CStack&) = delete;
  CStack& operator=(const CStack&) = delete;
  virtual ~CStack() { Reset(); }

  // Releases the array; the objects entries point to are not touched. growBy stays.
  void Reset() noexcept {
    if (items == nullptr) return;
    ReleasePlaceArray(items);
    items = nullptr;
    count = 0;
    capacity = 0;
  }

  // Opens (n > 0) or closes (n < 0) a gap at index; afterwards count is the old count plus n.
  // Preconditions, not tested: n != 0; for n > 0, 0 <= index <= count; for n < 0, 0 <= index
  // and index - n <= count. Gap places hold no meaningful value until the caller stores into them.
  void MakeGap(std::int32_t index, std::int32_t n) {
    const std::int32_t newCount = count + n;
    if (NeedsNewArray(newCount)) {
      Reallocate(index, n, CapacityFor(newCount));
    } else {
      MoveTail(items, index, n);
    }
    count = newCount;
  }

  void Append(Entry item) {
    const std::int32_t k = count;
    MakeGap(k, 1);
    items[k] = item;
  }

 private:
  bool NeedsNewArray(std::int32_t newCount) const noexcept {
    return newCount > capacity || capacity - newCount > 2 * growBy;
  }

  // The smallest multiple of growBy that holds newCount entries, plus one more step when that
  // would leave fewer than growBy / 2 places free, and never less than one step: a new array is
  // never empty (with growBy 1, shrinking to no entries would otherwise ask for 0 places and keep
  // a non-null array with capacity 0). Computed wide: near INT32_MAX the result may not fit the
  // field, which is reported as out of memory.
  std::int32_t CapacityFor(std::int32_t newCount) const {
    std::int64_t places = (static_cast<std::int64_t>(newCount) / growBy) * growBy;
    if (newCount % growBy != 0) places += growBy;
    if (places - newCount < growBy / 2 || places == 0) places += growBy;
    if (places > INT32_MAX) throw std::bad_alloc();
    return static_cast<std::int32_t>(places);
  }

  // Makes the array of newCapacity places and moves the entries into it. When every current
  // entry fits into the new size (always so when growing, and when shrinking by at most
  // growBy / 2 places), the array is resized in place and the tail moved afterwards, so that a
  // failed resize leaves everything as it was. A larger removal fills a fresh array before the
  // old one is released.
  void Reallocate(std::int32_t index, std::int32_t n, std::int32_t newCapacity) {
    if (count <= newCapacity) {
      items = static_cast<Entry*>(ResizePlaceArray(items, static_cast<std::size_t>(newCapacity)));
      MoveTail(items, index, n);
    } else {
      Entry* fresh =
          static_cast<Entry*>(ResizePlaceArray(nullptr, static_cast<std::size_t>(newCapacity)));
      CopyPlaces(fresh, items, index);
      CopyPlaces(fresh + index, items + index - n, count - index + n);
      ReleasePlaceArray(items);
      items = fresh;
    }
    capacity = newCapacity;
  }

  // Moves the entries after the gap by n places inside `array`: from index on when opening
  // (n > 0), from index - n on when closing (n < 0; n is never 0, and would only move the tail
  // onto itself). memmove keeps the overlapping move correct.
  void MoveTail(Entry* array, std::int32_t index, std::int32_t n) const noexcept {
    if (n > 0) {
      CopyPlaces(array + index + n, array + index, count - index);
    } else {
      CopyPlaces(array + index, array + index - n, count - index + n);
    }
  }

  static void CopyPlaces(Entry* target, const Entry* source, std::int32_t places) noexcept {
    if (places <= 0) return;
    std::memmove(target, source, static_cast<std::size_t>(places) * sizeof(Entry));
  }
};

}  // namespace ai
